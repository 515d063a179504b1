// PNG encoding for the page's build-time icon tool: Emscripten has no libpng of Debian's to
// link, so make-icon encodes with the stb header (8-bit RGB), which needs nothing but itself.
#include "hosts/common/png_encode.h"

#include <new>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

struct PngOutput {
    std::vector<uint8_t>* bytes = nullptr;
    bool failed = false;
};

void append(void* context, void* data, int size) {
    PngOutput& output = *static_cast<PngOutput*>(context);
    if (output.failed || size <= 0) return;
    const uint8_t* begin = static_cast<const uint8_t*>(data);
    // The vector's growth can fail; the encoder then runs on to free its own buffers.
    try {
        output.bytes->insert(output.bytes->end(), begin, begin + size);
    } catch (const std::bad_alloc&) {
        output.failed = true;
    }
}

} // namespace

bool encode_png(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& png) {
    png.clear();
    PngOutput output;
    output.bytes = &png;
    const int done = stbi_write_png_to_func(append, &output, width, height, 3, rgb, width * 3);
    return done != 0 && !output.failed;
}
