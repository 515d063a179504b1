// The pages hold at most sixteen colours, and sharp scaling to a whole multiple adds none, so a
// picture with 256 colours or fewer is written with a palette at the smallest bit depth that
// holds it: a third to a tenth of the bytes of 8-bit RGB for the same pixels. Row filters do not
// help indexed pixels (zlib alone finds the repeats), so each row carries filter 0.
#include "hosts/common/png_rows.h"

#include <cstring>
#include <new>

namespace {

uint32_t rgb_at(const uint8_t* pixel) {
    return static_cast<uint32_t>(pixel[0]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[2];
}

// Fills the palette and indexes (one byte a pixel) when the picture has 256 colours or fewer.
// The last colour found is tried first: runs of one colour are the rule.
bool find_palette(const uint8_t* rgb, size_t pixels, PngRows& rows, uint8_t* indexes) {
    uint32_t seen[pngMaxPaletteColours] = {};
    int count = 0, last = -1;
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t colour = rgb_at(rgb + i * 3);
        if (last < 0 || seen[last] != colour) {
            last = -1;
            for (int c = 0; c < count; ++c)
                if (seen[c] == colour) {
                    last = c;
                    break;
                }
            if (last < 0) {
                if (count == pngMaxPaletteColours) return false;
                seen[count] = colour;
                last = count++;
            }
        }
        indexes[i] = static_cast<uint8_t>(last);
    }
    rows.paletteCount = count;
    for (int c = 0; c < count; ++c) {
        rows.palette[c * 3] = static_cast<uint8_t>(seen[c] >> 16);
        rows.palette[c * 3 + 1] = static_cast<uint8_t>(seen[c] >> 8);
        rows.palette[c * 3 + 2] = static_cast<uint8_t>(seen[c]);
    }
    rows.bitDepth = count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
    return true;
}

// Packs one row of indexes at bitDepth, leftmost pixel in the high bits (row starts zeroed).
void pack_row(const uint8_t* indexes, int width, int bitDepth, uint8_t* row) {
    const int perByte = 8 / bitDepth;
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - bitDepth * (x % perByte + 1);
        row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | indexes[x] << shift);
    }
}

} // namespace

bool png_rows_make(const uint8_t* rgb, int width, int height, PngRows& rows) {
    rows.data.clear();
    if (width <= 0 || height <= 0) return false;
    rows.width = width;
    rows.height = height;
    const size_t pixels = static_cast<size_t>(width) * height;
    try {
        std::vector<uint8_t> indexes(pixels);
        const bool indexed = find_palette(rgb, pixels, rows, indexes.data());
        rows.colourType = indexed ? pngColourPalette : pngColourRgb;
        if (!indexed) {
            rows.bitDepth = 8;
            rows.paletteCount = 0;
        }
        rows.rowBytes = indexed ? (static_cast<size_t>(width) * rows.bitDepth + 7) / 8
                                : static_cast<size_t>(width) * 3;
        rows.data.assign((rows.rowBytes + 1) * height, 0);
        for (int y = 0; y < height; ++y) {
            uint8_t* row = rows.data.data() + (rows.rowBytes + 1) * static_cast<size_t>(y) + 1;
            if (indexed)
                pack_row(indexes.data() + static_cast<size_t>(width) * y, width, rows.bitDepth,
                         row);
            else
                std::memcpy(row, rgb + static_cast<size_t>(width) * 3 * y, rows.rowBytes);
        }
    } catch (const std::bad_alloc&) {
        rows.data.clear();
        return false;
    }
    return true;
}
