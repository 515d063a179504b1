/*
 * Turns the visual page into RGB once, then looks for the first unused number from 000 to 999 and
 * streams the encoded PNG into that file. The encoder knows nothing of files; it hands its bytes
 * to write_to_file, which gets the open FILE as its context.
 */
#include "hosts/sdl/screenshot_sdl.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/graphics.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

void write_to_file(void* context, void* data, int size) {
    std::fwrite(data, 1, static_cast<size_t>(size), static_cast<FILE*>(context));
}

} // namespace

void write_screenshot() {
    std::vector<unsigned char> rgb(static_cast<size_t>(screenWidth) * screenHeight * 3);
    page_rgb(graphics.visualPage, rgb.data());

    for (int number = 0; number < 1000; ++number) {
        char name[32] = {};
        std::snprintf(name, sizeof name, "vapora-%03d.png", number);
        // "x": created here or not at all, so an earlier screenshot is never overwritten.
        FILE* file = std::fopen(name, "wbx");
        if (!file) {
            // Only a name already in use moves on to the next number. Another error, such as a
            // missing permission, would most likely meet the next names too, so the search ends
            // there.
            if (errno == EEXIST) continue;
            std::fprintf(stderr, "vapora: cannot write %s: %s\n", name, std::strerror(errno));
            return;
        }
        const int written = stbi_write_png_to_func(write_to_file, file, screenWidth, screenHeight,
                                                   3, rgb.data(), screenWidth * 3);
        // Closing flushes what is still buffered, so a failed close counts as a failed write, and
        // the partial file is removed to free its number.
        const bool closed = std::fclose(file) == 0;
        if (!written || !closed) {
            std::fprintf(stderr, "vapora: cannot write %s\n", name);
            std::remove(name);
            return;
        }
        std::printf("vapora: screenshot %s\n", name);
        std::fflush(stdout);
        return;
    }
    std::fprintf(stderr, "vapora: no free screenshot name up to vapora-999.png\n");
}
