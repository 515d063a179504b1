// Sharp scaling of the page to any size at 4:3: the page is first enlarged by the largest whole
// multiple of 640x480 that fits the target (nearest pixel, each enlarged pixel showing the page
// pixel under its centre, so each page pixel becomes a block),
// then stretched to the exact target size by blending each target pixel from the one or two
// blocks it overlaps, in proportion to the overlap. Every page row and column stays visible at
// any size from 640x480 up, and an edge is soft by one target pixel at most. At whole multiples
// of 640x480 the result is the plain nearest-pixel picture.
#pragma once

#include <cstdint>
#include <vector>

// How one axis of the target samples the source: for each target pixel the first source pixel
// it shows and the share of the next one (out of 256; 0 when it shows one source pixel only).
struct ScaleAxis {
    std::vector<uint16_t> source;
    std::vector<uint16_t> share;
    // For each source pixel s (and s = source size): the first target pixel whose first source
    // pixel is s or later, and the first target pixel that shows s at all.
    std::vector<int> firstFrom;
    std::vector<int> firstShowing;
};

struct SharpScale {
    int sourceWidth = 0, sourceHeight = 0;
    int width = 0, height = 0; // the target
    ScaleAxis columns, rows;
};

// A rectangle of target pixels.
struct ScaleArea {
    int x = 0, y = 0, w = 0, h = 0;
};

// Sets up scaling of a sourceWidth x sourceHeight picture, shown at 4:3, to width x height.
void set_up_sharp_scale(SharpScale& scale, int sourceWidth, int sourceHeight, int width,
                        int height);

// The target pixels that show any of source pixels [x1, x2) x [y1, y2).
ScaleArea sharp_scale_area(const SharpScale& scale, int x1, int y1, int x2, int y2);

// Draws the target pixels of area from a picture of colour numbers (rows of sourceStride bytes)
// into target (rows of targetStride 32-bit pixels). colours holds the 32-bit pixel of each
// colour number 0..15 in the target's layout; blends mix each of the four bytes on its own, so
// any layout of four 8-bit channels works.
void sharp_scale_draw(const SharpScale& scale, const uint8_t* source, int sourceStride,
                      const uint32_t* colours, uint32_t* target, int targetStride,
                      ScaleArea area);
