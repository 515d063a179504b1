// The text of a page decoded from its pixels by comparing every cell with the font: what the
// replay driver's `screen` and `colours` views print and what the browser page reads aloud.
#pragma once

#include <cstdint>
#include <string>

enum class CellKind { blank, glyph, unknown };

struct DecodedCell {
    CellKind kind = CellKind::blank;
    uint8_t code = ' ';
    uint8_t foreground = 0; // the glyph's colour
};

// Cell (row, column), both from 0, of page 0 or 1, compared with the font: one colour is a
// blank; exactly two colours forming a glyph in either colour over the other is that glyph.
DecodedCell decode_cell(int page, int row, int column);
// One line of the `screen` view: 80 characters in UTF-8, '?' for a cell that is no glyph.
std::string screen_line(int page, int row);
// One line of the `colours` view: the foreground colour as a hex digit, '.' blank, '?' no glyph.
std::string colours_line(int page, int row);
