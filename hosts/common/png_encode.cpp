// PNG encoding with libpng and zlib, of the rows png_rows_make lays out (a palette at the
// smallest bit depth for pictures of 256 colours or fewer, else 8-bit RGB). Any reader gives back
// the same RGB values.
#include "hosts/common/png_encode.h"

#include <csetjmp>
#include <cstddef>
#include <new>
#include <png.h>

#include "hosts/common/png_rows.h"

namespace {

// zlib's default: level 9 saves a further quarter of these pictures' bytes at three times the
// time.
constexpr int compressionLevel = 6;

struct PngOutput {
    std::vector<uint8_t>* bytes = nullptr;
    bool failed = false;
};

void append(png_structp png, png_bytep data, size_t size) {
    PngOutput& output = *static_cast<PngOutput*>(png_get_io_ptr(png));
    if (output.failed) return;
    // The vector's growth can fail; the rest of the encoding then writes nothing.
    try {
        output.bytes->insert(output.bytes->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        output.failed = true;
    }
}

void flush_nothing(png_structp) {}

// The rows to hand to libpng point into rows.data, past each row's filter byte.
bool write_png(png_structp png, png_infop info, const PngRows& rows, png_bytep* rowPointers) {
    // libpng reports its errors by a long jump here; nothing on this frame needs destroying.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_compression_level(png, compressionLevel);
    const auto width = static_cast<png_uint_32>(rows.width);
    const auto height = static_cast<png_uint_32>(rows.height);
    if (rows.colourType == pngColourPalette) {
        png_color colours[pngMaxPaletteColours] = {};
        for (int c = 0; c < rows.paletteCount; ++c)
            colours[c] =
                png_color{rows.palette[c * 3], rows.palette[c * 3 + 1], rows.palette[c * 3 + 2]};
        png_set_IHDR(png, info, width, height, rows.bitDepth, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colours, rows.paletteCount);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    } else {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    png_set_rows(png, info, rowPointers);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

} // namespace

bool encode_png(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& png) {
    png.clear();
    PngRows rows;
    std::vector<png_bytep> rowPointers;
    if (!png_rows_make(rgb, width, height, rows)) return false;
    try {
        rowPointers.resize(static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int y = 0; y < height; ++y)
        rowPointers[y] = const_cast<png_bytep>(png_row_pixels(rows, y));

    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!writer) return false;
    png_infop info = png_create_info_struct(writer);
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    PngOutput output;
    output.bytes = &png;
    png_set_write_fn(writer, &output, append, flush_nothing);
    const bool written = write_png(writer, info, rows, rowPointers.data());
    png_destroy_write_struct(&writer, &info);
    if (!written || output.failed) {
        png.clear();
        return false;
    }
    return true;
}
