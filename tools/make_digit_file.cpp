// make-digit-file OUT: writes the digit file, the images of the digits 0 to 9 drawn from the
// program's font in colour 15 on colour 0, each 60 bytes in the layout get_image produces.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "display/font.h"
#include "platform/standard_streams.h"

namespace {

constexpr int digitWidthPx = 8;
constexpr int digitHeightPx = 14;
constexpr int digitImageSize = 4 + digitHeightPx * 4;
constexpr int digitCount = 10;

} // namespace

// The image of digit d: width and height little-endian, then each row as planes 0 to 3.
// Colour 15 sets the pixel in all four planes, so every plane byte is the glyph row.
void make_digit_image(int digit, uint8_t image[digitImageSize]) {
    const uint8_t* glyph = font_glyph(static_cast<uint8_t>('0' + digit));
    image[0] = digitWidthPx;
    image[1] = 0;
    image[2] = digitHeightPx;
    image[3] = 0;
    for (int row = 0; row < digitHeightPx; ++row) {
        for (int plane = 0; plane < 4; ++plane)
            image[4 + row * 4 + plane] = glyph[row];
    }
}

// Writes the ten images to path; on failure prints why and returns false.
bool write_digit_file(const char* path) {
    uint8_t contents[digitCount * digitImageSize] = {};
    for (int digit = 0; digit < digitCount; ++digit)
        make_digit_image(digit, contents + digit * digitImageSize);
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::fprintf(stderr, "make-digit-file: cannot create %s: %s\n", path, std::strerror(errno));
        return false;
    }
    const size_t written = std::fwrite(contents, 1, sizeof contents, file);
    const bool closed = std::fclose(file) == 0;
    if (written != sizeof contents || !closed) {
        std::fprintf(stderr, "make-digit-file: cannot write %s\n", path);
        return false;
    }
    return true;
}

#ifndef MAKE_DIGIT_FILE_NO_MAIN
int main(int argc, char** argv) {
    standard_streams_open();
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-digit-file OUT\n");
        return 2;
    }
    return write_digit_file(argv[1]) ? 0 : 1;
}
#endif
