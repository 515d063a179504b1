/*
 * Compares page pixels with the font's bitmaps, in which bit 0x80 is the leftmost pixel of a row.
 * One function searches for the glyph that fits a cell, the other checks a known text, and both
 * count rows and columns from 1.
 */
#include "tests/support/screen_text.h"

#include <cstdint>

#include "display/font.h"
#include "display/graphics.h"

std::string screen_text(int page, int row, int column, int length, int fg, int bg) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        const int left = cellWidth * (column - 1 + i);
        const int top = cellHeight * (row - 1);
        char found = '?';
        // The space first: 0x00, 0x20 and 0xFF all draw blank.
        for (int candidate = 0x20; candidate < 0x120; ++candidate) {
            // Candidates from 0x100 on wrap round to the codes below the space: 0x100 gives 0x00
            // and 0x11F gives 0x1F. Of glyphs that look alike, the first in this order is
            // reported.
            const uint8_t ch = static_cast<uint8_t>(candidate & 0xFF);
            const uint8_t* glyph = font_glyph(ch);
            bool same = true;
            for (int r = 0; r < cellHeight && same; ++r)
                for (int b = 0; b < cellWidth && same; ++b)
                    same = pixel_at(page, left + b, top + r) ==
                           ((glyph[r] & (0x80 >> b)) != 0 ? fg : bg);
            if (same) {
                found = static_cast<char>(ch);
                break;
            }
        }
        text += found;
    }
    return text;
}

// Stops at the first wrong pixel; an empty text is true.
bool text_at(int page, int row, int column, const std::string& text, int colour, int first) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* glyph = font_glyph(static_cast<uint8_t>(text[i]));
        const int x0 = cellWidth * (column - 1 + static_cast<int>(i));
        const int y0 = cellHeight * (row - 1);
        for (int r = first; r < cellHeight; ++r)
            for (int c = 0; c < cellWidth; ++c)
                if (pixel_at(page, x0 + c, y0 + r) != ((glyph[r] & (0x80 >> c)) ? colour : 0))
                    return false;
    }
    return true;
}

// With weights 1, 3 and 5, the pixel x 5, y 5 of page 1 gets 25 mod 16, which is colour 9.
void paint_pattern(int xWeight, int yWeight, int pageWeight) {
    for (int page = 0; page < 2; ++page)
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                graphics.pages[page][y][x] =
                    static_cast<uint8_t>((x * xWeight + y * yWeight + page * pageWeight) % 16);
}
