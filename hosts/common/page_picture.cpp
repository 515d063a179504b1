#include "hosts/common/page_picture.h"

#include <cstddef>
#include <vector>

#include "display/graphics.h"
#include "hosts/common/png_encode.h"
#include "hosts/common/sharp_scale.h"

void page_picture_scaled(int page, const SharpScale& scale, uint32_t* pixels) {
    uint32_t colours[16] = {};
    for (int c = 0; c < 16; ++c)
        colours[c] = palette_rgb(c);
    sharp_scale_draw(scale, &graphics.pages[page & 1][0][0], screenWidth, colours, pixels,
                     scale.width, ScaleArea{0, 0, scale.width, scale.height});
}

void page_picture_rgb(int page, int width, int height, uint8_t* rgb) {
    SharpScale scale;
    set_up_sharp_scale(scale, screenWidth, screenHeight, width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    page_picture_scaled(page, scale, pixels.data());
    for (const uint32_t pixel : pixels) {
        *rgb++ = static_cast<uint8_t>(pixel >> 16);
        *rgb++ = static_cast<uint8_t>(pixel >> 8);
        *rgb++ = static_cast<uint8_t>(pixel);
    }
}

bool page_picture_png(int page, std::vector<uint8_t>& png) {
    std::vector<uint8_t> rgb(static_cast<size_t>(pictureWidth) * pictureHeight * 3, 0);
    page_picture_rgb(page, pictureWidth, pictureHeight, rgb.data());
    return encode_png(rgb.data(), pictureWidth, pictureHeight, png);
}
