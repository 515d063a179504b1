// The page as a picture at 4:3, made by sharp scaling: what Print Screen saves, the browser's
// "Save picture" downloads and the replay driver's shot43 writes.
#pragma once

#include <cstdint>
#include <vector>

#include "display/graphics.h"

constexpr int pictureWidth = 1280;
constexpr int pictureHeight = 960;

struct SharpScale;

// A page's colour numbers and the palette's colours at one moment: all a picture is made of, so
// that it can be made later or on another thread while the program draws on.
struct PageCopy {
    uint8_t cells[screenHeight][screenWidth] = {};
    uint32_t colours[16] = {}; // 0x00RRGGBB
};

// Copies page 0 or 1 and the palette into copy.
void page_copy_take(int page, PageCopy& copy);

// A copy at width x height, palette applied, as RGB bytes row by row (width * height * 3 bytes
// at rgb); it reads nothing else, so any thread may make it.
void page_copy_rgb(const PageCopy& copy, int width, int height, uint8_t* rgb);

// Page 0 or 1 at width x height, palette applied, as RGB bytes row by row (width * height * 3
// bytes at rgb).
void page_picture_rgb(int page, int width, int height, uint8_t* rgb);

// Page 0 or 1 as the pictureWidth x pictureHeight picture, encoded as PNG into png (where there
// is libpng: not in the browser page, which deflates with the browser's zlib). False when
// the encoder cannot get the memory it needs.
bool page_picture_png(int page, std::vector<uint8_t>& png);
// The same picture of a copy; it reads nothing else, so any thread may make it.
bool page_copy_png(const PageCopy& copy, std::vector<uint8_t>& png);

// Page 0 or 1 drawn whole through scale, palette applied, as 0x00RRGGBB pixels in rows of
// scale.width.
void page_picture_scaled(int page, const SharpScale& scale, uint32_t* pixels);
