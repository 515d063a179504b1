#include "hosts/web/keymap_web.h"

#include <cstring>

#include "platform/keymap.h"

namespace {

struct NamedKey {
    const char* name;
    uint16_t word;
};

// Keys that give no character: cursor and function keys as extended codes (character 0).
constexpr NamedKey namedKeys[] = {
    {"Enter", keyWordEnter},
    {"Escape", keyWordEsc},
    {"Backspace", keyWordBackspace},
    {"ArrowUp", keyWordUp},
    {"ArrowDown", keyWordDown},
    {"ArrowLeft", keyWordLeft},
    {"ArrowRight", keyWordRight},
    {"Home", keyWordHome},
    {"End", keyWordEnd},
    {"PageUp", keyWordPageUp},
    {"PageDown", keyWordPageDown},
    {"Insert", keyWordInsert},
    {"Delete", keyWordDelete},
    {"F1", function_key_word(1)},
    {"F2", function_key_word(2)},
    {"F3", function_key_word(3)},
    {"F4", function_key_word(4)},
    {"F5", function_key_word(5)},
    {"F6", function_key_word(6)},
    {"F7", function_key_word(7)},
    {"F8", function_key_word(8)},
    {"F9", function_key_word(9)},
    {"F10", function_key_word(10)},
    {"F12", function_key_word(12)}, // F11 stays the page's full-screen key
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

// The one code point that text holds, or -1 when it is empty or longer (a key name). Malformed
// text gives U+FFFD, which types nothing, as a key name would.
int32_t single_code_point(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (*p == 0) return -1;
    const uint32_t codePoint = next_code_point(p);
    return *p == 0 ? static_cast<int32_t>(codePoint) : -1;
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
        if (scanCode == 0) scanCode = scan_code_of_character(static_cast<uint8_t>(character));
        return static_cast<uint16_t>((scanCode << 8) | character);
    }
    if (shortcut) return 0;
    if (std::strcmp(key, "Tab") == 0) return shift ? keyWordShiftTab : keyWordTab; // as the PC
    for (const NamedKey& named : namedKeys)
        if (std::strcmp(key, named.name) == 0) return named.word;
    return 0;
}
