// Where a short notice goes in the black margin that a window or a full screen leaves beside the
// 4:3 picture (the bars left and right of 1440x1080 on 1920x1080, or above and below it): the
// program's 8x14 font at a whole scale, words wrapped to the margin's width, from the margin's
// top left corner. The window host draws it there; the tests read it back from the screen with
// the same layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int noticeLeastColumns = 14; // "vapora-000.png" on one line
constexpr int noticeMostColumns = 40;
constexpr int noticeLargestScale = 4;

struct MarginNotice {
    int scale = 0;   // 0: no room for it
    int x = 0, y = 0; // the first cell's top left corner in the output
    int columns = 0, rows = 0; // the room, in cells
    std::vector<std::string> lines;
};

// The margin left of the picture when the side bars are the wider ones, else the one above it.
// view: the picture's rectangle in an output of outputWidth x outputHeight pixels.
void notice_margin(int outputWidth, int outputHeight, int viewX, int viewY, int viewWidth,
                   int viewHeight, int& marginWidth, int& marginHeight);

// The room for text at one scale in a margin: origin, columns and rows; scale 0 when too small.
MarginNotice notice_room(int marginWidth, int marginHeight, int scale);

// The largest scale at which the message, wrapped, fits the margin; scale 0 when none does.
MarginNotice lay_out_notice(int marginWidth, int marginHeight, const std::string& message);

// Words wrapped to lines of at most `columns` characters; a longer word is cut.
std::vector<std::string> wrap_notice(const std::string& message, int columns);

// Draws the notice's lines into 32-bit pixels (pitch in pixels, width x height), each lit pixel
// of a glyph in `colour`; what lies outside the pixels is left out.
void draw_margin_notice(const MarginNotice& notice, uint32_t* pixels, int pitch, int width,
                        int height, uint32_t colour);
