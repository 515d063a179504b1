// Reading the screen back as text cells, and a background for tests that draw over one.
#pragma once

#include <string>

// What length cells from (row, column) of a page show as glyphs in colour fg over colour bg; a
// cell that is no glyph in those colours reads '?', and a blank cell reads ' '.
std::string screen_text(int page, int row, int column, int length, int fg, int bg = 0);

// Whether the cells from (row, column) of a page show text in colour over colour 0, looking at
// the pixel rows from first to the bottom of each cell.
bool text_at(int page, int row, int column, const std::string& text, int colour, int first = 0);

// Fills both pages with (x * xWeight + y * yWeight + page * pageWeight) mod 16, a background
// every pixel of which tells where it came from.
void paint_pattern(int xWeight, int yWeight, int pageWeight);
