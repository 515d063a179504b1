// The browser host's key mapping: keydown events (key, code, modifiers) to BIOS keystroke words.
#include <gtest/gtest.h>

#include <cstdint>

#include "hosts/web/keymap_web.h"
#include "platform/platform.h"

namespace {

// Runs keydown events through web_key_word and compares the 16-bit word each gives, scan code in
// the high byte and character in the low byte. One test body serves three tables: typed
// characters, named keys and keys left to the browser, whose word is 0. A row holds the whole
// event, so rows can be added or moved without touching the body. Null strings are tried apart
// from the tables.
struct KeyCase {
    const char* what;
    // UTF-8 text for a typed character, so "\xC3\xA9" is one character and gives 0x0082, or a name
    // such as "ArrowUp" for a key without one.
    const char* key;
    // The physical key, which tells the keypad from the main block: "8" gives 0x0938 from Digit8
    // and 0x4838 from Numpad8. For letters the character decides instead, so "z" from KeyY still
    // has scan code 0x2C.
    const char* code;
    // In the order web_key_word takes them; a swapped pair in a row would still compile.
    bool shift, ctrl, alt, meta;
    uint16_t word;
};

class BrowserKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeys, GiveTheWordOfThePcKey) {
    const KeyCase& c = GetParam();
    // The row's description goes into the message because gtest names the cases by index only, and
    // the word in hex because it prints integers in decimal.
    EXPECT_EQ(web_key_word(c.key, c.code, c.shift, c.ctrl, c.alt, c.meta), c.word)
        << c.what << std::hex << " (expected 0x" << c.word << ")";
}

// Printable characters come as typed, Shift and layout applied, with the US key's scan code;
// the keypad's characters carry the keypad's scan codes.
const KeyCase printable[] = {
    {"a", "a", "KeyA", false, false, false, false, 0x1E61},
    {"Shift+a", "A", "KeyA", true, false, false, false, 0x1E41},
    {"plus, typed with Shift", "+", "Equal", true, false, false, false, 0x0D2B},
    {"space", " ", "Space", false, false, false, false, keyWordSpace},
    {"8 on the top row", "8", "Digit8", false, false, false, false, 0x0938},
    {"keypad 8 with Num Lock", "8", "Numpad8", false, false, false, false, 0x4838},
    {"keypad plus", "+", "NumpadAdd", false, false, false, false, 0x4E2B},
    {"keypad point", ".", "NumpadDecimal", false, false, false, false, 0x532E},
    {"z on a German layout (the key of y)", "z", "KeyY", false, false, false, false, 0x2C7A},
    {"e acute: code page 437 0x82, no US key", "\xC3\xA9", "Digit2", false, false, false, false,
     0x0082},
    {"AltGr (Ctrl and Alt) types @", "@", "KeyQ", false, true, true, false, 0x0340},
};
INSTANTIATE_TEST_SUITE_P(Printable, BrowserKeys, ::testing::ValuesIn(printable));

// Keys without a character: extended codes (character 0), and the PC's words for Enter, Esc,
// Backspace and Tab. The keypad's cursor keys (Num Lock off) are named like the others.
const KeyCase named[] = {
    {"Enter", "Enter", "Enter", false, false, false, false, 0x1C0D},
    {"keypad Enter", "Enter", "NumpadEnter", false, false, false, false, 0x1C0D},
    {"Esc", "Escape", "Escape", false, false, false, false, keyWordEsc},
    {"Backspace", "Backspace", "Backspace", false, false, false, false, 0x0E08},
    {"Tab", "Tab", "Tab", false, false, false, false, 0x0F09},
    {"Shift+Tab", "Tab", "Tab", true, false, false, false, 0x0F00},
    {"Up", "ArrowUp", "ArrowUp", false, false, false, false, 0x4800},
    {"Shift+Down", "ArrowDown", "ArrowDown", true, false, false, false, 0x5000},
    {"Left", "ArrowLeft", "ArrowLeft", false, false, false, false, 0x4B00},
    {"Right", "ArrowRight", "ArrowRight", false, false, false, false, 0x4D00},
    {"keypad 8 without Num Lock", "ArrowUp", "Numpad8", false, false, false, false, 0x4800},
    {"Home", "Home", "Home", false, false, false, false, 0x4700},
    {"End", "End", "End", false, false, false, false, 0x4F00},
    {"PgUp", "PageUp", "PageUp", false, false, false, false, 0x4900},
    {"PgDn", "PageDown", "PageDown", false, false, false, false, 0x5100},
    {"Ins", "Insert", "Insert", false, false, false, false, 0x5200},
    {"Del", "Delete", "Delete", false, false, false, false, 0x5300},
    {"F1", "F1", "F1", false, false, false, false, 0x3B00},
    {"F10", "F10", "F10", false, false, false, false, 0x4400},
    {"F12", "F12", "F12", false, false, false, false, 0x8600},
};
// Shift matters to Tab here, which loses its character (0x0F09 becomes 0x0F00), but not to Down,
// which stays 0x5000.
INSTANTIATE_TEST_SUITE_P(Named, BrowserKeys, ::testing::ValuesIn(named));

// Keys the program does not take, so that the browser may act on them.
const KeyCase left[] = {
    {"F11: the page's full-screen key", "F11", "F11", false, false, false, false, 0},
    {"Ctrl+L: the browser's shortcut", "l", "KeyL", false, true, false, false, 0},
    {"Ctrl+Up", "ArrowUp", "ArrowUp", false, true, false, false, 0},
    {"Alt+Left: the browser's back", "ArrowLeft", "ArrowLeft", false, false, true, false, 0},
    {"Meta+c", "c", "KeyC", false, false, false, true, 0},
    {"Shift alone", "Shift", "ShiftLeft", true, false, false, false, 0},
    {"a dead key", "Dead", "BracketLeft", false, false, false, false, 0},
    {"a character outside code page 437", "\xE2\x82\xAC", "KeyE", false, true, true, false, 0},
    {"keypad 5 without Num Lock", "Clear", "Numpad5", false, false, false, false, 0},
    {"malformed UTF-8", "\xC3", "KeyA", false, false, false, false, 0},
    {"no key at all", "", "", false, false, false, false, 0},
};
// The euro row has Ctrl and Alt set like the accepted @ row, so it is the character that is
// refused, not the modifiers.
INSTANTIATE_TEST_SUITE_P(LeftToTheBrowser, BrowserKeys, ::testing::ValuesIn(left));

// Null differs from the empty strings of the last table: it has to be tested before a character is
// read, and for either argument.
TEST(BrowserKeysWithoutText, MissingFieldsGiveNothing) {
    EXPECT_EQ(web_key_word(nullptr, "KeyA", false, false, false, false), 0);
    EXPECT_EQ(web_key_word("a", nullptr, false, false, false, false), 0);
}

} // namespace
