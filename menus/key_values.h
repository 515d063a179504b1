// The key values the program compares, shared by the key dispatcher, the lists, the editors and
// the help viewer. A key is read as a character code, or as 0 followed by the scan code of an
// extended key (cursor and function keys). The lists and dialogs compare both in one value, so
// the keypad digits with Num Lock on act as the arrows beside them.
#pragma once

#include <cstdint>

#include "platform/keymap.h" // the BIOS words the scan codes come from

// ---- characters ------------------------------------------------------------------------------
constexpr int charBackspace = 8;
constexpr int charEnter = 13;
constexpr int charEsc = 27;
constexpr int charSpace = ' ';
constexpr int keypadDown = '2';
constexpr int keypadLeft = '4';
constexpr int keypadRight = '6';
constexpr int keypadUp = '8';

// ---- scan codes of extended keys (the high byte of their BIOS words) ---------------------------
constexpr int scan_code_of_word(uint16_t word) {
    return word >> 8;
}
constexpr int scanF1 = scan_code_of_word(function_key_word(1));
constexpr int scanUp = scan_code_of_word(keyWordUp);
constexpr int scanLeft = scan_code_of_word(keyWordLeft);
constexpr int scanRight = scan_code_of_word(keyWordRight);
constexpr int scanDown = scan_code_of_word(keyWordDown);

// The dispatcher's value of an extended key: 256 above its scan code, apart from every character.
constexpr int16_t extended_key(int scanCode) {
    return static_cast<int16_t>(256 + scanCode);
}

// ---- the dispatcher's command letters (lower case: keys are folded before they are compared) --
constexpr int16_t menuKeyAgent = 'a';
constexpr int16_t keyChangePage = 'c';
constexpr int16_t menuKeyExit = 'e';
constexpr int16_t keyHelp = 'h';
constexpr int16_t menuKeyOrgans = 'o';
constexpr int16_t menuKeyPatient = 'p';
constexpr int16_t menuKeyClock = 't';
constexpr int16_t menuKeySystem = 's'; // the body model's breathing system; nothing otherwise
// activeMenuKey while no menu is open: the help viewer pushes it back, and a space is ignored.
constexpr int16_t noActiveMenu = ' ';

// ---- one dialog key (read_dialog_key) as a direction ---------------------------------------------
constexpr bool is_dialog_up(int value) {
    return value == keypadUp || value == scanUp;
}
constexpr bool is_dialog_down(int value) {
    return value == keypadDown || value == scanDown;
}
constexpr bool is_dialog_left(int value) {
    return value == keypadLeft || value == scanLeft;
}
constexpr bool is_dialog_right(int value) {
    return value == keypadRight || value == scanRight;
}
constexpr bool is_dialog_help(int value) {
    return value == keyHelp || value == scanF1;
}
