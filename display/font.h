// The program's own 8x14 font for the 256 characters of code page 437.
#pragma once

#include <cstdint>
#include <string>

// Fourteen rows from the top; bit 7 of each byte is the leftmost pixel.
const uint8_t* font_glyph(uint8_t ch);

// The Unicode code point that code page 437 draws for byte ch (its usual graphic table:
// 0x03 is U+2665, 0xBA U+2551, 0x00 and 0xFF a space).
uint32_t cp437_to_unicode(uint8_t ch);
// A code point as UTF-8, at the end of out.
void append_utf8(std::string& out, uint32_t codePoint);
