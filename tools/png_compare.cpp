// png-compare ACTUAL EXPECTED: compares two images pixel for pixel (as RGB). Exit status 0 when
// they are alike, 1 when pixels differ (the count and the first one are printed), 2 when a file
// cannot be read or the sizes differ.
#include <cstdio>

#include "platform/standard_streams.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// Owns the pixels that stb_image allocates and frees them on every return path. Pass it by
// reference: a copy would free the same buffer twice. A null rgb, left by a failed load, is
// harmless to free.
struct Image {
    int width = 0;
    int height = 0;
    unsigned char* rgb = nullptr;
    ~Image() { stbi_image_free(rgb); }
};

bool load(const char* path, Image& image) {
    int channels = 0;
    // The final 3 forces three bytes per pixel whatever the file holds: grey is expanded and alpha
    // dropped, so images differing only in alpha compare as alike.
    image.rgb = stbi_load(path, &image.width, &image.height, &channels, 3);
    if (!image.rgb) {
        std::fprintf(stderr, "png-compare: cannot read %s: %s\n", path, stbi_failure_reason());
        return false;
    }
    return true;
}

// Packs a pixel as 0xRRGGBB, so bytes 255, 128, 0 become ff8000. The index counts pixels row by
// row from the top left.
unsigned long rgb_at(const Image& image, long index) {
    const unsigned char* p = image.rgb + index * 3;
    return (static_cast<unsigned long>(p[0]) << 16) | (p[1] << 8) | p[2];
}

} // namespace

int main(int argc, char** argv) {
    standard_streams_open();
    if (argc != 3) {
        std::fprintf(stderr, "usage: png-compare ACTUAL EXPECTED\n");
        return 2;
    }
    Image actual, expected;
    if (!load(argv[1], actual) || !load(argv[2], expected)) return 2;
    // Equal sizes let one index address the same pixel in both buffers and stay within each.
    if (actual.width != expected.width || actual.height != expected.height) {
        std::printf("%s is %dx%d, %s is %dx%d\n", argv[1], actual.width, actual.height, argv[2],
                    expected.width, expected.height);
        return 2;
    }
    const long pixels = static_cast<long>(actual.width) * actual.height;
    long differing = 0;
    long first = -1;
    for (long i = 0; i < pixels; ++i) {
        if (rgb_at(actual, i) == rgb_at(expected, i)) continue;
        if (first < 0) first = i;
        ++differing;
    }
    if (differing == 0) return 0;
    // Turns the index back into coordinates: at width 320, index 645 is x=5, y=2.
    std::printf("%ld of %ld pixels differ; the first at x=%ld y=%ld: %06lx, expected %06lx\n",
                differing, pixels, first % actual.width, first / actual.width,
                rgb_at(actual, first), rgb_at(expected, first));
    return 1;
}
