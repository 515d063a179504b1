// The page's picture encoded as PNG by libpng: Print Screen's and the replay driver's shot43.
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "hosts/common/page_picture.h"
#include "hosts/common/png_encode.h"

// The try covers both large buffers: the 1280 * 960 * 3 = 3686400 RGB bytes here and the 32-bit
// pixels page_copy_rgb allocates.
bool page_copy_png(const PageCopy& copy, std::vector<uint8_t>& png) {
    try {
        std::vector<uint8_t> rgb(static_cast<size_t>(pictureWidth) * pictureHeight * 3, 0);
        page_copy_rgb(copy, pictureWidth, pictureHeight, rgb.data());
        return encode_png(rgb.data(), pictureWidth, pictureHeight, png);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool page_picture_png(int page, std::vector<uint8_t>& png) {
    // This allocation lies outside page_copy_png's try, so it reports failure by a null pointer,
    // not an exception.
    const std::unique_ptr<PageCopy> copy(new (std::nothrow) PageCopy);
    if (!copy) return false;
    page_copy_take(page, *copy);
    return page_copy_png(*copy, png);
}
