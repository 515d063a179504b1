// The names of keys in replay scripts and lessons, as BIOS words.
#pragma once

#include <cstdint>
#include <string>

// The BIOS word of one printable character (0x21..0x7E, and the space), with the scan code of
// its key on a US keyboard; false for anything else.
bool key_word_for_char(char ch, uint16_t& word);
// A key name: one printable character, or up down left right enter esc backspace tab space
// f1..f12 home end pgup pgdn ins del (any case).
bool key_word_for_name(const std::string& name, uint16_t& word);
