// What a PNG's header, palette and image data hold for a picture, before compression: shared by
// the libpng encoder and the browser page, which deflates the rows with the browser's own zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int pngMaxPaletteColours = 256;
constexpr uint8_t pngColourRgb = 2;
constexpr uint8_t pngColourPalette = 3;

struct PngRows {
    int width = 0, height = 0;
    uint8_t colourType = pngColourRgb;
    int bitDepth = 8;
    uint8_t palette[pngMaxPaletteColours * 3] = {}; // RGB, paletteCount entries
    int paletteCount = 0;
    size_t rowBytes = 0;       // one row's pixel bytes, without its filter byte
    std::vector<uint8_t> data; // each row as filter byte 0 then rowBytes pixel bytes
};

// Fills rows from width x height RGB pixels: with a palette at the smallest bit depth that holds
// the picture when it has 256 colours or fewer, else 8-bit RGB. False when the memory cannot be
// had or the size is empty.
bool png_rows_make(const uint8_t* rgb, int width, int height, PngRows& rows);

// Row y's pixel bytes (after its filter byte).
inline const uint8_t* png_row_pixels(const PngRows& rows, int y) {
    return rows.data.data() + (rows.rowBytes + 1) * static_cast<size_t>(y) + 1;
}
