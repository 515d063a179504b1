/*
 * Draws into an array of one colour number per pixel and turns it into RGB at the end. Fills,
 * lines and text all go through put_pixel, which drops what lies outside the clip rectangle, so
 * callers may pass coordinates off the picture. canvas_open must come first, since it sizes the
 * pixels and sets the clip that those bounds checks rest on.
 */
#include "plot/canvas.h"

#include <cmath>
#include <cstring>

#include "display/font.h"
#include "display/graphics.h"

namespace {

void put_pixel(Canvas& canvas, int x, int y, uint8_t colour) {
    if (x < canvas.clipLeft || x >= canvas.clipRight || y < canvas.clipTop ||
        y >= canvas.clipBottom)
        return;
    canvas.pixels[static_cast<size_t>(y) * canvas.width + x] = colour;
}

// Whether the dash pattern is on at this distance along the line.
bool dash_on(const Stroke& stroke, double distance) {
    if (stroke.dashes.empty()) return true;
    double period = 0;
    for (double d : stroke.dashes)
        period += d;
    // With dashes {24, 12} the period is 36: distance 60 leaves 24, which is past the first length
    // and 0 into the second, an odd index, so off.
    double at = std::fmod(distance, period);
    for (size_t i = 0; i < stroke.dashes.size(); ++i) {
        if (at < stroke.dashes[i]) return i % 2 == 0;
        at -= stroke.dashes[i];
    }
    return false;
}

// Fills a square of the stroke's width around the rounded point; width 4 reaches from 2 pixels
// before it to 1 after.
void stamp(Canvas& canvas, const Stroke& stroke, double x, double y) {
    const int half = stroke.width / 2;
    const int left = static_cast<int>(std::lround(x)) - half;
    const int top = static_cast<int>(std::lround(y)) - half;
    for (int dy = 0; dy < stroke.width; ++dy)
        for (int dx = 0; dx < stroke.width; ++dx)
            put_pixel(canvas, left + dx, top + dy, stroke.colour);
}

// The stretch [from, to] of the segment (x1, y1) + t (dx, dy), 0 <= t <= 1, inside the clip
// rectangle widened by the stroke's width (Liang and Barsky); false when none is.
bool clip_segment(const Canvas& canvas, const Stroke& stroke, double x1, double y1, double dx,
                  double dy, double& from, double& to) {
    // A stamp centred just outside the clip can still reach into it, hence the margin.
    const double margin = stroke.width + 1;
    const double edges[4][2] = {{-dx, x1 - (canvas.clipLeft - margin)},
                                {dx, (canvas.clipRight + margin) - x1},
                                {-dy, y1 - (canvas.clipTop - margin)},
                                {dy, (canvas.clipBottom + margin) - y1}};
    for (const auto& edge : edges) {
        // With p negative the segment comes in across this edge as t grows, with p positive it
        // goes out. For clipLeft 0, width 1, x1 = -1002 and dx = 2000, p is -2000 and q is -1000,
        // so from rises to 0.5.
        const double p = edge[0], q = edge[1];
        if (p == 0) {
            if (q < 0) return false; // parallel to this edge and outside it
            continue;
        }
        const double t = q / p;
        if (p < 0) {
            if (t > to) return false;
            if (t > from) from = t;
        } else {
            if (t < from) return false;
            if (t < to) to = t;
        }
    }
    return from <= to;
}

} // namespace

void canvas_open(Canvas& canvas, int width, int height, uint8_t background) {
    canvas.width = width;
    canvas.height = height;
    canvas.pixels.assign(static_cast<size_t>(width) * height, background);
    canvas_unclip(canvas);
}

// put_pixel checks only the clip, so cutting the rectangle to the canvas here keeps its index
// inside pixels. Right and bottom are exclusive.
void canvas_clip(Canvas& canvas, int left, int top, int right, int bottom) {
    canvas.clipLeft = left < 0 ? 0 : left;
    canvas.clipTop = top < 0 ? 0 : top;
    canvas.clipRight = right > canvas.width ? canvas.width : right;
    canvas.clipBottom = bottom > canvas.height ? canvas.height : bottom;
}

void canvas_unclip(Canvas& canvas) {
    canvas_clip(canvas, 0, 0, canvas.width, canvas.height);
}

void canvas_fill(Canvas& canvas, int left, int top, int right, int bottom, uint8_t colour) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            put_pixel(canvas, x, y, colour);
}

void canvas_segment(Canvas& canvas, Stroke& stroke, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Returns before travelled is touched, since adding an infinity or NaN would spoil the dashes
    // of later segments.
    if (!std::isfinite(length)) return;
    // Only the part of the segment that can touch the clip rectangle is stepped along, so that
    // a value far off the scale costs no more than a line across the picture.
    double from = 0, to = 1;
    if (!clip_segment(canvas, stroke, x1, y1, dx, dy, from, to)) {
        stroke.travelled += length;
        return;
    }
    const double drawn = (to - from) * length;
    // Points lie at most half a pixel apart, so the line has no gaps: 10 pixels take 21 points. A
    // zero length takes one.
    const int steps = static_cast<int>(std::ceil(drawn * 2)) + 1;
    for (int i = 0; i < steps; ++i) {
        const double t = from + (steps > 1 ? static_cast<double>(i) / (steps - 1) : 0) * (to - from);
        // The dash distance counts from the segment's real start, so clipping does not shift the
        // pattern.
        if (dash_on(stroke, stroke.travelled + t * length)) stamp(canvas, stroke, x1 + t * dx, y1 + t * dy);
    }
    stroke.travelled += length;
}

void canvas_text(Canvas& canvas, int x, int y, const char* text, uint8_t colour, int scale) {
    for (const char* c = text; *c; ++c, x += cellWidth * scale) {
        const uint8_t* glyph = font_glyph(static_cast<uint8_t>(*c));
        for (int row = 0; row < cellHeight; ++row)
            for (int column = 0; column < cellWidth; ++column) {
                if (!(glyph[row] & (0x80 >> column))) continue;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx)
                        put_pixel(canvas, x + column * scale + sx, y + row * scale + sy, colour);
            }
    }
}

int canvas_text_width(const char* text, int scale) {
    return static_cast<int>(std::strlen(text)) * cellWidth * scale;
}

std::vector<uint8_t> canvas_rgb(const Canvas& canvas) {
    std::vector<uint8_t> rgb(canvas.pixels.size() * 3);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        const uint32_t colour = palette_rgb(canvas.pixels[i] & 15);
        rgb[i * 3] = static_cast<uint8_t>(colour >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(colour >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(colour);
    }
    return rgb;
}
