/*
 * Translates SDL input into keystroke words by two routes. A key that types no text becomes a word
 * straight from its scancode and modifiers, while typed characters are built from UTF-8 text. A
 * zero word from the first route means that it has no keystroke for that key. The keypad's scan
 * codes link the two: passed along with the text, they keep a digit typed there distinct from the
 * same digit on the main row. Nothing is kept between calls.
 */
#include "hosts/sdl/keymap_sdl.h"

#include "platform/keymap.h"

namespace {

// The cursor keys that the keypad's digits and point stand for with Num Lock off.
uint16_t keypad_cursor_word(SDL_Scancode key) {
    switch (key) {
    case SDL_SCANCODE_KP_7:
        return keyWordHome;
    case SDL_SCANCODE_KP_8:
        return keyWordUp;
    case SDL_SCANCODE_KP_9:
        return keyWordPageUp;
    case SDL_SCANCODE_KP_4:
        return keyWordLeft;
    case SDL_SCANCODE_KP_6:
        return keyWordRight;
    case SDL_SCANCODE_KP_1:
        return keyWordEnd;
    case SDL_SCANCODE_KP_2:
        return keyWordDown;
    case SDL_SCANCODE_KP_3:
        return keyWordPageDown;
    case SDL_SCANCODE_KP_0:
        return keyWordInsert;
    case SDL_SCANCODE_KP_PERIOD:
        return keyWordDelete;
    default:
        return 0;
    }
}

} // namespace

uint16_t sdl_key_word(SDL_Scancode key, uint16_t modifiers) {
    // SDL numbers F1 to F12 in a row.
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F12)
        return function_key_word(1 + (key - SDL_SCANCODE_F1));
    // Settled before Ctrl, Alt or Num Lock is looked at, so Ctrl+Left gives the same word as Left;
    // only Tab tells Shift apart.
    switch (key) {
    case SDL_SCANCODE_UP:
        return keyWordUp;
    case SDL_SCANCODE_DOWN:
        return keyWordDown;
    case SDL_SCANCODE_LEFT:
        return keyWordLeft;
    case SDL_SCANCODE_RIGHT:
        return keyWordRight;
    case SDL_SCANCODE_HOME:
        return keyWordHome;
    case SDL_SCANCODE_END:
        return keyWordEnd;
    case SDL_SCANCODE_PAGEUP:
        return keyWordPageUp;
    case SDL_SCANCODE_PAGEDOWN:
        return keyWordPageDown;
    case SDL_SCANCODE_INSERT:
        return keyWordInsert;
    case SDL_SCANCODE_DELETE:
        return keyWordDelete;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
        return keyWordEnter;
    case SDL_SCANCODE_ESCAPE:
        return keyWordEsc;
    case SDL_SCANCODE_BACKSPACE:
        return keyWordBackspace;
    case SDL_SCANCODE_TAB:
        return (modifiers & KMOD_SHIFT) ? keyWordShiftTab : keyWordTab; // as the PC
    default:
        break;
    }
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z && (modifiers & KMOD_CTRL) &&
        !(modifiers & KMOD_ALT)) {
        // Ctrl with a letter types its control character (Ctrl+A is 1), which gives no text.
        const uint8_t letter = static_cast<uint8_t>('a' + (key - SDL_SCANCODE_A));
        // For Ctrl+C, letter is 'c': the low byte becomes 3 and the high byte the scan code looked
        // up for 'c'.
        return static_cast<uint16_t>((scan_code_of_character(letter) << 8) | (letter - 'a' + 1));
    }
    // Keys off the keypad reach this too, and the lookup gives them 0, as it does keypad 5.
    if (!(modifiers & KMOD_NUM)) return keypad_cursor_word(key);
    return 0;
}

uint8_t sdl_keypad_scan_code(SDL_Scancode key) {
    // The codes run along the keypad's rows, with minus and plus closing the first two, whereas
    // SDL numbers its digits 1 to 9 and then 0, so an offset from the scancode would not do.
    // Keypad Enter yields 0 here; sdl_key_word supplies its word.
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
        // A skipped character leaves count alone, so firstScanCode goes to the first character
        // kept.
        if (character < 0) continue;
        uint16_t word = bios_word_of_character(static_cast<uint8_t>(character));
        // Keypad 8 with firstScanCode 0x48 types '8' (0x38), giving 0x4838 in place of the main
        // row's word.
        if (count == 0 && firstScanCode != 0)
            word = static_cast<uint16_t>((firstScanCode << 8) | character);
        words[count++] = word;
    }
    return count;
}
