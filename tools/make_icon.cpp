// make-icon SIZE FILE: writes the program's icon, SIZE by SIZE pixels (16 to 256), as a PNG,
// for the installed icons and anything else that needs the icon as a file.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include "hosts/common/icon.h"
#include "hosts/common/picture_file.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
    standard_streams_open();
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < iconMinSize || size > iconMaxSize) {
        std::fprintf(stderr, "usage: make-icon SIZE FILE (SIZE from %d to %d)\n", iconMinSize,
                     iconMaxSize);
        return 2;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
    icon_draw(size, rgba.data());
#ifndef __EMSCRIPTEN__
    // The installed icons keep their alpha: the page's pictures are RGB, an icon's background
    // is clear.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t length = 0;
    std::vector<uint8_t> png;
    int error = ENOMEM;
    if (png_image_write_get_memory_size(image, length, 0, rgba.data(), 0, nullptr)) {
        png.resize(length);
        if (png_image_write_to_memory(&image, png.data(), &length, 0, rgba.data(), 0, nullptr)) {
            png.resize(length);
            error = write_file_replacing(argv[2], png);
        }
    }
    png_image_free(&image);
#else
    // The page's own icons (its manifest's), made by the browser build without libpng: opaque,
    // on the black of the page.
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(size) * size * 3);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + static_cast<long>(i),
                   rgba.begin() + static_cast<long>(i) + 3);
    const int error = write_png_file(argv[2], rgb.data(), size, size);
#endif
    if (error != 0) {
        std::fprintf(stderr, "make-icon: cannot write %s: %s\n", argv[2], std::strerror(error));
        return 1;
    }
    return 0;
}
