// screen-check XWD PNG: reads the X server's screen as Xvfb keeps it (-fbdir, XWD format),
// writes it as PNG and prints the text of the page shown on it, read back from the picture: the
// largest 4:3 rectangle in the middle of the screen, sampled at the centre of each page pixel and
// matched cell by cell against the program's font ('?' for a cell that is no glyph). A glyph
// that lost a column or a row in scaling no longer matches. Then the window's notice in the
// margin beside the picture, read the same way ("notice |saved|vapora-001.png|", or "notice
// none"), and a checksum of the picture's own pixels, which a notice must leave as they were.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/graphics.h"
#include "hosts/common/margin_notice.h"
#include "hosts/common/picture_file.h"

namespace {

uint32_t word_at(const std::vector<uint8_t>& file, size_t at, bool bigEndian) {
    if (at + 4 > file.size()) return 0;
    const uint8_t* b = &file[at];
    return bigEndian ? (uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3])
                     : (uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0]);
}

int nearest_colour(uint32_t rgb) {
    int best = 0;
    long bestDistance = -1;
    for (int c = 0; c < 16; ++c) {
        const uint32_t p = palette_rgb(c);
        long distance = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const long d = long(rgb >> shift & 0xFF) - long(p >> shift & 0xFF);
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = c;
        }
    }
    return best;
}

// The printable character whose glyph is exactly CELL's rows, '?' when none is.
char glyph_text(const uint8_t (&cell)[cellHeight]) {
    for (int ch = 33; ch < 127; ++ch)
        if (std::memcmp(font_glyph(static_cast<uint8_t>(ch)), cell, cellHeight) == 0)
            return static_cast<char>(ch);
    return '?';
}

// The character whose glyph is exactly the cell's lit pixels; ' ' for a blank cell.
char cell_text(const uint8_t (*page)[screenWidth], int row, int column) {
    uint8_t cell[cellHeight] = {};
    bool blank = true;
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x)
            if (page[row * cellHeight + y][column * cellWidth + x] != 0) {
                cell[y] = static_cast<uint8_t>(cell[y] | 0x80 >> x);
                blank = false;
            }
    return blank ? ' ' : glyph_text(cell);
}

// The character whose glyph is exactly the lit pixels of one cell of the notice at a scale,
// sampled at the centre of each scaled pixel; ' ' for a blank cell.
char notice_cell_text(const std::vector<uint8_t>& rgb, int width, int height, int x, int y,
                      int scale) {
    uint8_t cell[cellHeight] = {};
    bool blank = true;
    for (int row = 0; row < cellHeight; ++row)
        for (int column = 0; column < cellWidth; ++column) {
            const int sx = x + column * scale + scale / 2, sy = y + row * scale + scale / 2;
            if (sx >= width || sy >= height) return '?';
            const uint8_t* p = &rgb[(size_t(sy) * size_t(width) + size_t(sx)) * 3];
            if (nearest_colour(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) == 0) continue;
            cell[row] = static_cast<uint8_t>(cell[row] | 0x80 >> column);
            blank = false;
        }
    return blank ? ' ' : glyph_text(cell);
}

// The notice's lines at the first scale, largest first, at which every cell is a glyph or blank.
std::string notice_text(const std::vector<uint8_t>& rgb, int width, int height, int marginWidth,
                        int marginHeight) {
    for (int scale = noticeLargestScale; scale >= 1; --scale) {
        const MarginNotice room = notice_room(marginWidth, marginHeight, scale);
        if (room.scale == 0) continue;
        std::string text;
        bool glyphs = true;
        for (int row = 0; row < room.rows && glyphs; ++row) {
            std::string line;
            for (int column = 0; column < room.columns; ++column) {
                const char ch =
                    notice_cell_text(rgb, width, height, room.x + column * cellWidth * scale,
                                     room.y + row * cellHeight * scale, scale);
                if (ch == '?') glyphs = false;
                line += ch;
            }
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            if (line.empty()) break;
            text += line + "|";
        }
        if (glyphs && !text.empty()) return "|" + text;
    }
    return "none";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screen-check XWD PNG\n");
        return 2;
    }
    std::vector<uint8_t> file;
    if (FILE* in = std::fopen(argv[1], "rb")) {
        int c = 0;
        while ((c = std::fgetc(in)) != EOF)
            file.push_back(static_cast<uint8_t>(c));
        std::fclose(in);
    }
    // The header is big-endian; byte_order says how the pixels are stored.
    const uint32_t headerSize = word_at(file, 0, true);
    const uint32_t width = word_at(file, 16, true), height = word_at(file, 20, true);
    const bool pixelsBigEndian = word_at(file, 28, true) != 0;
    const uint32_t bitsPerPixel = word_at(file, 44, true), bytesPerLine = word_at(file, 48, true);
    const uint32_t colourCount = word_at(file, 76, true);
    const size_t pixelsAt = size_t(headerSize) + size_t(colourCount) * 12;
    if (word_at(file, 4, true) != 7 || bitsPerPixel != 32 || width == 0 || height == 0 ||
        pixelsAt + size_t(bytesPerLine) * height > file.size()) {
        std::fprintf(stderr, "screen-check: %s is not a 32-bit XWD screen\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> rgb(size_t(width) * height * 3, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t pixel =
                word_at(file, pixelsAt + size_t(y) * bytesPerLine + x * 4, pixelsBigEndian);
            uint8_t* out = &rgb[(size_t(y) * width + x) * 3];
            out[0] = uint8_t(pixel >> 16);
            out[1] = uint8_t(pixel >> 8);
            out[2] = uint8_t(pixel);
        }
    const int error = write_png_file(argv[2], rgb.data(), int(width), int(height));
    if (error != 0) {
        std::fprintf(stderr, "screen-check: cannot write %s: %s\n", argv[2], std::strerror(error));
        return 1;
    }

    // The picture's place, as the window host puts it: the largest 4:3 rectangle, centred.
    int viewWidth = int(width), viewHeight = int(width) * 3 / 4;
    if (viewHeight > int(height)) {
        viewHeight = int(height);
        viewWidth = int(height) * 4 / 3;
    }
    const int viewX = (int(width) - viewWidth) / 2, viewY = (int(height) - viewHeight) / 2;
    std::printf("screen %ux%u, picture %dx%d at %d,%d\n", width, height, viewWidth, viewHeight,
                viewX, viewY);
    static uint8_t page[screenHeight][screenWidth] = {};
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const int sx = viewX + int((x + 0.5) * viewWidth / screenWidth);
            const int sy = viewY + int((y + 0.5) * viewHeight / screenHeight);
            const uint8_t* p = &rgb[(size_t(sy) * width + sx) * 3];
            page[y][x] = uint8_t(nearest_colour(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]));
        }
    for (int row = 0; row < textRows; ++row) {
        std::string line;
        for (int column = 0; column < textColumns; ++column)
            line += cell_text(page, row, column);
        std::printf("%2d |%s|\n", row + 1, line.c_str());
    }
    int marginWidth = 0, marginHeight = 0;
    notice_margin(int(width), int(height), viewX, viewY, viewWidth, viewHeight, marginWidth,
                  marginHeight);
    std::printf("notice %s\n",
                notice_text(rgb, int(width), int(height), marginWidth, marginHeight).c_str());
    uint32_t checksum = 2166136261u; // FNV-1a over the picture's RGB bytes
    for (int y = viewY; y < viewY + viewHeight; ++y)
        for (int x = viewX * 3; x < (viewX + viewWidth) * 3; ++x) {
            checksum ^= rgb[size_t(y) * width * 3 + size_t(x)];
            checksum *= 16777619u;
        }
    std::printf("picture %08x\n", checksum);
    return 0;
}
