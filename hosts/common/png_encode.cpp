// PNG encoding with libpng and zlib. The pages hold at most sixteen colours, and sharp scaling
// to a whole multiple adds none, so a picture with 256 colours or fewer is written with a
// palette at the smallest bit depth that holds it: a third to a tenth of the bytes of 8-bit RGB
// for the same pixels. Any reader gives back the same RGB values.
#include "hosts/common/png_encode.h"

#include <csetjmp>
#include <cstddef>
#include <cstring>
#include <new>
#include <png.h>

namespace {

constexpr int maxPaletteColours = 256;

// zlib's default: level 9 saves a further quarter of these pictures' bytes at three times the
// time.
constexpr int compressionLevel = 6;

struct PngOutput {
    std::vector<uint8_t>* bytes = nullptr;
    bool failed = false;
};

// The picture's colours as a palette, with each pixel's index; false when it has more than 256.
struct Palette {
    png_color colours[maxPaletteColours] = {};
    int count = 0;
    int bitDepth = 8;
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

uint32_t rgb_at(const uint8_t* pixel) {
    return static_cast<uint32_t>(pixel[0]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[2];
}

// Fills palette and indexes (one byte a pixel) when the picture has 256 colours or fewer. The
// last colour found is tried first: runs of one colour are the rule.
bool find_palette(const uint8_t* rgb, size_t pixels, Palette& palette, uint8_t* indexes) {
    uint32_t seen[maxPaletteColours] = {};
    int count = 0, last = -1;
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t colour = rgb_at(rgb + i * 3);
        if (last < 0 || seen[last] != colour) {
            last = -1;
            for (int c = 0; c < count; ++c)
                if (seen[c] == colour) {
                    last = c;
                    break;
                }
            if (last < 0) {
                if (count == maxPaletteColours) return false;
                seen[count] = colour;
                last = count++;
            }
        }
        indexes[i] = static_cast<uint8_t>(last);
    }
    palette.count = count;
    for (int c = 0; c < count; ++c)
        palette.colours[c] =
            png_color{static_cast<png_byte>(seen[c] >> 16), static_cast<png_byte>(seen[c] >> 8),
                      static_cast<png_byte>(seen[c])};
    palette.bitDepth = count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
    return true;
}

// Packs one row of indexes at bitDepth, leftmost pixel in the high bits.
void pack_row(const uint8_t* indexes, int width, int bitDepth, uint8_t* row) {
    const int perByte = 8 / bitDepth;
    std::memset(row, 0, static_cast<size_t>((width + perByte - 1) / perByte));
    for (int x = 0; x < width; ++x) {
        const int shift = 8 - bitDepth * (x % perByte + 1);
        row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | indexes[x] << shift);
    }
}

// The rows to hand to libpng, each pointing into rows (packed indexes) or into rgb.
bool write_png(png_structp png, png_infop info, int width, int height, const Palette* palette,
               png_bytep* rowPointers) {
    // libpng reports its errors by a long jump here; nothing on this frame needs destroying.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_compression_level(png, compressionLevel);
    if (palette) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     palette->bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, palette->colours, palette->count);
        // Row filters do not help indexed pixels; zlib alone finds the repeats.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    } else {
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
    }
    png_set_rows(png, info, rowPointers);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

} // namespace

bool encode_png(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& png) {
    png.clear();
    if (width <= 0 || height <= 0) return false;
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<uint8_t> indexes, packed;
    std::vector<png_bytep> rowPointers;
    Palette palette;
    bool indexed = false;
    try {
        indexes.resize(pixels);
        indexed = find_palette(rgb, pixels, palette, indexes.data());
        const size_t packedRow = (static_cast<size_t>(width) * palette.bitDepth + 7) / 8;
        if (indexed) packed.resize(packedRow * height);
        rowPointers.resize(static_cast<size_t>(height));
        for (int y = 0; y < height; ++y) {
            if (indexed) {
                uint8_t* row = packed.data() + packedRow * y;
                pack_row(indexes.data() + static_cast<size_t>(width) * y, width, palette.bitDepth,
                         row);
                rowPointers[y] = row;
            } else {
                rowPointers[y] = const_cast<png_bytep>(rgb + static_cast<size_t>(width) * 3 * y);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }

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
    const bool written =
        write_png(writer, info, width, height, indexed ? &palette : nullptr, rowPointers.data());
    png_destroy_write_struct(&writer, &info);
    if (!written || output.failed) {
        png.clear();
        return false;
    }
    return true;
}
