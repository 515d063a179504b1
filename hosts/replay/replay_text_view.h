// The `screen` and `colours` views of the replay driver: the text of a page decoded from its
// pixels by comparing every cell with the font.
#pragma once

#include <cstdint>
#include <string>

#include "hosts/replay/replay_script.h"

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

// The page a command names: 0, 1, or the one the monitor shows.
int replay_page_number(int page);
// The 25 lines of a `screen` or `colours` command, on standard output.
void print_text_view(const ReplayCommand& command);
