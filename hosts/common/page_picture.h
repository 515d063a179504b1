// The page as a picture at 4:3, made by sharp scaling: what Print Screen saves, the browser's
// "Save picture" downloads and the replay driver's shot43 writes.
#pragma once

#include <cstdint>
#include <vector>

constexpr int pictureWidth = 1280;
constexpr int pictureHeight = 960;

struct SharpScale;

// Page 0 or 1 at width x height, palette applied, as RGB bytes row by row (width * height * 3
// bytes at rgb).
void page_picture_rgb(int page, int width, int height, uint8_t* rgb);

// Page 0 or 1 as the pictureWidth x pictureHeight picture, encoded as PNG into png. False when
// the encoder cannot get the memory it needs.
bool page_picture_png(int page, std::vector<uint8_t>& png);

// Page 0 or 1 drawn whole through scale, palette applied, as 0x00RRGGBB pixels in rows of
// scale.width.
void page_picture_scaled(int page, const SharpScale& scale, uint32_t* pixels);
