/*
 * Turns a page of colour numbers into RGB pixels through sharp scaling. page_picture_scaled reads
 * the live page and palette directly, while the RGB path first takes a PageCopy and works from
 * that alone. Only the taking must therefore happen while the page holds still; scaling can follow
 * later.
 */
#include "hosts/common/page_picture.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "hosts/common/sharp_scale.h"

namespace {

void draw_copy_scaled(const PageCopy& copy, const SharpScale& scale, uint32_t* pixels) {
    sharp_scale_draw(scale, &copy.cells[0][0], screenWidth, copy.colours, pixels, scale.width,
                     ScaleArea{0, 0, scale.width, scale.height});
}

} // namespace

void page_copy_take(int page, PageCopy& copy) {
    std::memcpy(copy.cells, graphics.pages[page & 1], sizeof copy.cells);
    for (int c = 0; c < 16; ++c)
        copy.colours[c] = palette_rgb(c);
}

void page_picture_scaled(int page, const SharpScale& scale, uint32_t* pixels) {
    uint32_t colours[16] = {};
    for (int c = 0; c < 16; ++c)
        colours[c] = palette_rgb(c);
    sharp_scale_draw(scale, &graphics.pages[page & 1][0][0], screenWidth, colours, pixels,
                     scale.width, ScaleArea{0, 0, scale.width, scale.height});
}

void page_copy_rgb(const PageCopy& copy, int width, int height, uint8_t* rgb) {
    SharpScale scale;
    set_up_sharp_scale(scale, screenWidth, screenHeight, width, height);
    // Throws std::bad_alloc when memory runs out; page_copy_png catches it.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    draw_copy_scaled(copy, scale, pixels.data());
    // Shifts out red, green and blue in that order whatever the machine's byte order: 0x00AA5500
    // becomes AA, 55, 00.
    for (const uint32_t pixel : pixels) {
        *rgb++ = static_cast<uint8_t>(pixel >> 16);
        *rgb++ = static_cast<uint8_t>(pixel >> 8);
        *rgb++ = static_cast<uint8_t>(pixel);
    }
}

void page_picture_rgb(int page, int width, int height, uint8_t* rgb) {
    const std::unique_ptr<PageCopy> copy(new PageCopy); // too large for a small stack
    page_copy_take(page, *copy);
    page_copy_rgb(*copy, width, height, rgb);
}
