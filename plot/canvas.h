// The picture vapora-plot draws on: pixels holding the program's 16 colours, lines of any
// width with a dash pattern that runs on along a polyline, and text in the program's 8x14
// font at a whole-number scale.
#pragma once

#include <cstdint>
#include <vector>

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // colour numbers 0..15, row by row
    // Drawing is clipped to this rectangle (all of the canvas unless narrowed).
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
};

// Dashes: lengths in pixels, on and off in turn; an empty pattern is a solid line.
struct Stroke {
    uint8_t colour = 15;
    int width = 1;
    std::vector<double> dashes;
    double travelled = 0; // along the polyline so far, for the dashes
};

void canvas_open(Canvas& canvas, int width, int height, uint8_t background);
void canvas_clip(Canvas& canvas, int left, int top, int right, int bottom);
void canvas_unclip(Canvas& canvas);
void canvas_fill(Canvas& canvas, int left, int top, int right, int bottom, uint8_t colour);
// A segment of a polyline; the stroke's dash position carries on to the next segment.
void canvas_segment(Canvas& canvas, Stroke& stroke, double x1, double y1, double x2, double y2);
// Code page 437 text with its top left corner at (x, y).
void canvas_text(Canvas& canvas, int x, int y, const char* text, uint8_t colour, int scale);
int canvas_text_width(const char* text, int scale);
// RGB bytes of the picture, the program's palette applied.
std::vector<uint8_t> canvas_rgb(const Canvas& canvas);
