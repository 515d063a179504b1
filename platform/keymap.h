// Keystrokes as the PC's BIOS words, shared by every host's key map: the character code in the
// low byte, the scan code of the key on a US keyboard in the high byte; keys that give no
// character (cursor and function keys) have character 0. Each host keeps only the part that
// names its own keys (window scan codes, browser key names, script key names).
#pragma once

#include <cstdint>

#include "platform/platform.h" // keyWordEsc, keyWordSpace

constexpr uint16_t keyWordEnter = 0x1C0D;
constexpr uint16_t keyWordBackspace = 0x0E08;
constexpr uint16_t keyWordTab = 0x0F09;
constexpr uint16_t keyWordShiftTab = 0x0F00; // extended, as the PC gives it
constexpr uint16_t keyWordUp = 0x4800;
constexpr uint16_t keyWordDown = 0x5000;
constexpr uint16_t keyWordLeft = 0x4B00;
constexpr uint16_t keyWordRight = 0x4D00;
constexpr uint16_t keyWordHome = 0x4700;
constexpr uint16_t keyWordEnd = 0x4F00;
constexpr uint16_t keyWordPageUp = 0x4900;
constexpr uint16_t keyWordPageDown = 0x5100;
constexpr uint16_t keyWordInsert = 0x5200;
constexpr uint16_t keyWordDelete = 0x5300;

// F1 to F12 (number 1 to 12): F1..F10 are 0x3B00..0x4400, F11 and F12 came later and sit at
// 0x8500 and 0x8600. 0 for any other number.
constexpr uint16_t function_key_word(int number) {
    if (number >= 1 && number <= 10) return static_cast<uint16_t>((0x3A + number) << 8);
    if (number == 11 || number == 12) return static_cast<uint16_t>((0x7A + number) << 8);
    return 0;
}

// The scan code of the key that types a printable ASCII character (0x20..0x7E) on a US
// keyboard; a shifted character has the scan code of its key ('A' and 'a' 0x1E). 0 otherwise.
uint8_t scan_code_of_character(uint8_t ch);

// The word a character gives: its code with scan_code_of_character; a character of no US key
// (code page 437's letters and signs from 0x80) carries scan code 0.
uint16_t bios_word_of_character(uint8_t ch);

// The code page 437 character that a Unicode code point types, or -1: printable ASCII and the
// letters and signs from 0x80. The control pictures (0x01..0x1F, 0x7F) and the box drawing
// (0xB0..0xDF) cannot be typed and give -1.
int cp437_from_unicode(uint32_t codePoint);

// One code point from UTF-8 text; advances p past it. Malformed bytes give U+FFFD, which types
// nothing.
uint32_t next_code_point(const unsigned char*& p);
