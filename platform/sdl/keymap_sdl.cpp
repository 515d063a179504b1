#include "platform/sdl/keymap_sdl.h"

#include "platform/platform.h"

namespace {

// Scan codes of the keys that type the printable ASCII characters on a US keyboard, from 0x20.
constexpr uint8_t usScanCodes[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, // space ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35, // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // 0 .. 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C, // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,       // x y z { | } ~
};

// Unicode of code page 437's letters and signs from 0x80 (box drawing, 0xB0 to 0xDF, cannot be
// typed and is left out).
constexpr uint16_t cp437High[80] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, //
};

int cp437_from_unicode(uint32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<int>(codePoint);
    for (int i = 0; i < 80; ++i)
        if (cp437High[i] == codePoint) return i < 48 ? 0x80 + i : 0xE0 + (i - 48);
    return -1;
}

// One code point from UTF-8; advances p. Malformed bytes give U+FFFD, which maps to nothing.
uint32_t next_code_point(const unsigned char*& p) {
    const unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    uint32_t codePoint = lead & (0x3F >> more);
    for (; more > 0; --more) {
        if ((*p & 0xC0) != 0x80) return 0xFFFD;
        codePoint = (codePoint << 6) | (*p++ & 0x3F);
    }
    return codePoint;
}

uint16_t extended(uint8_t scanCode) {
    return static_cast<uint16_t>(scanCode << 8);
}

// The cursor keys that the keypad's digits and point stand for with Num Lock off.
uint16_t keypad_cursor_word(SDL_Scancode key) {
    switch (key) {
    case SDL_SCANCODE_KP_7:
        return extended(0x47); // Home
    case SDL_SCANCODE_KP_8:
        return extended(0x48); // Up
    case SDL_SCANCODE_KP_9:
        return extended(0x49); // PgUp
    case SDL_SCANCODE_KP_4:
        return extended(0x4B); // Left
    case SDL_SCANCODE_KP_6:
        return extended(0x4D); // Right
    case SDL_SCANCODE_KP_1:
        return extended(0x4F); // End
    case SDL_SCANCODE_KP_2:
        return extended(0x50); // Down
    case SDL_SCANCODE_KP_3:
        return extended(0x51); // PgDn
    case SDL_SCANCODE_KP_0:
        return extended(0x52); // Ins
    case SDL_SCANCODE_KP_PERIOD:
        return extended(0x53); // Del
    default:
        return 0;
    }
}

} // namespace

uint16_t sdl_key_word(SDL_Scancode key, uint16_t modifiers) {
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10)
        return extended(static_cast<uint8_t>(0x3B + (key - SDL_SCANCODE_F1)));
    switch (key) {
    case SDL_SCANCODE_F11:
        return extended(0x85);
    case SDL_SCANCODE_F12:
        return extended(0x86);
    case SDL_SCANCODE_UP:
        return extended(0x48);
    case SDL_SCANCODE_DOWN:
        return extended(0x50);
    case SDL_SCANCODE_LEFT:
        return extended(0x4B);
    case SDL_SCANCODE_RIGHT:
        return extended(0x4D);
    case SDL_SCANCODE_HOME:
        return extended(0x47);
    case SDL_SCANCODE_END:
        return extended(0x4F);
    case SDL_SCANCODE_PAGEUP:
        return extended(0x49);
    case SDL_SCANCODE_PAGEDOWN:
        return extended(0x51);
    case SDL_SCANCODE_INSERT:
        return extended(0x52);
    case SDL_SCANCODE_DELETE:
        return extended(0x53);
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
        return 0x1C0D;
    case SDL_SCANCODE_ESCAPE:
        return keyWordEsc;
    case SDL_SCANCODE_BACKSPACE:
        return 0x0E08;
    case SDL_SCANCODE_TAB:
        return (modifiers & KMOD_SHIFT) ? extended(0x0F) : 0x0F09; // as the PC
    default:
        break;
    }
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z && (modifiers & KMOD_CTRL) &&
        !(modifiers & KMOD_ALT)) {
        // Ctrl with a letter types its control character (Ctrl+A is 1), which gives no text.
        const char letter = static_cast<char>('a' + (key - SDL_SCANCODE_A));
        return static_cast<uint16_t>((usScanCodes[letter - 0x20] << 8) | (letter - 'a' + 1));
    }
    if (!(modifiers & KMOD_NUM)) return keypad_cursor_word(key);
    return 0;
}

uint8_t sdl_keypad_scan_code(SDL_Scancode key) {
    switch (key) {
    case SDL_SCANCODE_KP_7:
        return 0x47;
    case SDL_SCANCODE_KP_8:
        return 0x48;
    case SDL_SCANCODE_KP_9:
        return 0x49;
    case SDL_SCANCODE_KP_MINUS:
        return 0x4A;
    case SDL_SCANCODE_KP_4:
        return 0x4B;
    case SDL_SCANCODE_KP_5:
        return 0x4C;
    case SDL_SCANCODE_KP_6:
        return 0x4D;
    case SDL_SCANCODE_KP_PLUS:
        return 0x4E;
    case SDL_SCANCODE_KP_1:
        return 0x4F;
    case SDL_SCANCODE_KP_2:
        return 0x50;
    case SDL_SCANCODE_KP_3:
        return 0x51;
    case SDL_SCANCODE_KP_0:
        return 0x52;
    case SDL_SCANCODE_KP_PERIOD:
        return 0x53;
    case SDL_SCANCODE_KP_MULTIPLY:
        return 0x37;
    case SDL_SCANCODE_KP_DIVIDE:
        return 0x35;
    default:
        return 0;
    }
}

int sdl_text_words(const char* utf8, uint8_t firstScanCode, uint16_t* words, int maxWords) {
    int count = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p && count < maxWords) {
        const int character = cp437_from_unicode(next_code_point(p));
        if (character < 0) continue;
        uint8_t scanCode = character < 0x7F ? usScanCodes[character - 0x20] : 0;
        if (count == 0 && firstScanCode != 0) scanCode = firstScanCode;
        words[count++] = static_cast<uint16_t>((scanCode << 8) | character);
    }
    return count;
}
