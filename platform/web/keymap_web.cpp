#include "platform/web/keymap_web.h"

#include <cstring>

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

struct NamedKey {
    const char* name;
    uint16_t word;
};

// Keys that give no character: cursor and function keys as extended codes (character 0).
constexpr NamedKey namedKeys[] = {
    {"Enter", 0x1C0D},     {"Escape", keyWordEsc}, {"Backspace", 0x0E08},  {"ArrowUp", 0x4800},
    {"ArrowDown", 0x5000}, {"ArrowLeft", 0x4B00},  {"ArrowRight", 0x4D00}, {"Home", 0x4700},
    {"End", 0x4F00},       {"PageUp", 0x4900},     {"PageDown", 0x5100},   {"Insert", 0x5200},
    {"Delete", 0x5300},    {"F1", 0x3B00},         {"F2", 0x3C00},         {"F3", 0x3D00},
    {"F4", 0x3E00},        {"F5", 0x3F00},         {"F6", 0x4000},         {"F7", 0x4100},
    {"F8", 0x4200},        {"F9", 0x4300},         {"F10", 0x4400},        {"F12", 0x8600},
};

struct KeypadKey {
    const char* code;
    uint8_t scanCode;
};

// The keypad's own scan codes, which the characters typed on it carry (keypad 8: 0x4838).
constexpr KeypadKey keypadKeys[] = {
    {"Numpad7", 0x47},        {"Numpad8", 0x48},        {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B},        {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},        {"NumpadAdd", 0x4E},      {"Numpad1", 0x4F},
    {"Numpad2", 0x50},        {"Numpad3", 0x51},        {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},  {"NumpadMultiply", 0x37}, {"NumpadDivide", 0x35},
};

int cp437_from_unicode(uint32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<int>(codePoint);
    for (int i = 0; i < 80; ++i)
        if (cp437High[i] == codePoint) return i < 48 ? 0x80 + i : 0xE0 + (i - 48);
    return -1;
}

// The one code point that text holds, or -1 when it is empty, malformed or longer (a key name).
int32_t single_code_point(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char lead = *p++;
    if (lead == 0) return -1;
    int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) return -1;
    int32_t codePoint = more == 0 ? lead : lead & (0x3F >> more);
    for (; more > 0; --more) {
        if ((*p & 0xC0) != 0x80) return -1;
        codePoint = (codePoint << 6) | (*p++ & 0x3F);
    }
    return *p == 0 ? codePoint : -1;
}

uint8_t keypad_scan_code(const char* code) {
    for (const KeypadKey& keypad : keypadKeys)
        if (std::strcmp(code, keypad.code) == 0) return keypad.scanCode;
    return 0;
}

} // namespace

uint16_t web_key_word(const char* key, const char* code, bool shift, bool ctrl, bool alt,
                      bool meta) {
    if (!key || !code) return 0;
    // Ctrl and Alt together are AltGr on many layouts, which types characters.
    const bool shortcut = meta || (ctrl != alt);
    const int32_t codePoint = single_code_point(key);
    if (codePoint >= 0) {
        if (shortcut) return 0; // the browser's own shortcuts stay the browser's
        const int character = cp437_from_unicode(static_cast<uint32_t>(codePoint));
        if (character < 0) return 0;
        uint8_t scanCode = keypad_scan_code(code);
        if (scanCode == 0 && character < 0x7F) scanCode = usScanCodes[character - 0x20];
        return static_cast<uint16_t>((scanCode << 8) | character);
    }
    if (shortcut) return 0;
    if (std::strcmp(key, "Tab") == 0) return shift ? 0x0F00 : 0x0F09; // as the PC
    for (const NamedKey& named : namedKeys)
        if (std::strcmp(key, named.name) == 0) return named.word;
    return 0;
}
