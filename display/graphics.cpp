// The software EGA: two pages of colour numbers, drawn into directly. Every operation clips once
// and then writes the page rows through plain pointers.
#include "display/graphics.h"

#include <cstring>

#include "display/font.h"

// Shared by every function below. The setters keep its values in range (page 0 or 1, colours 0 to
// 15, a viewport inside the screen), and the drawing functions index the pages with them without a
// second check. A new setter must keep those limits, or writes can land outside the page arrays.
GraphicsState graphics;

namespace {

// The EGA default palette as RGB; entry 0 is replaced by the background colour when shown.
constexpr uint32_t egaPaletteRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The image header: 16-bit little-endian width and height in pixels.
constexpr int imageHeaderBytes = 4;
// An image row is stored as four bit planes, one for each bit of a colour number.
constexpr int imagePlanes = 4;

// The result is indexed as [y][x] in screen co-ordinates. Nothing is checked here, so the caller
// clips first.
uint8_t (*active_page())[screenWidth] {
    return graphics.pages[graphics.activePage];
}

// One count per operation that drew on the page the monitor shows.
void note_drawing() {
    // Drawing on the hidden page leaves the count alone; set_visual_page raises it when that page
    // comes into view.
    if (graphics.activePage == graphics.visualPage) ++graphics.changeCount;
}

int clamp_int(int value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

// Callers may name corners in either order; after this, widths and heights computed as high - low
// + 1 are at least 1.
void order_pair(int& low, int& high) {
    if (low > high) {
        const int swapped = low;
        low = high;
        high = swapped;
    }
}

// Rounds up: 8 pixels take one byte, 9 take two. get_image and put_image must agree on this, and
// image_size uses the same rounding, or rows would shift and buffers come out too small.
int bytes_per_plane_row(int widthPixels) {
    return (widthPixels + 7) / 8;
}

// The state that both the power-on reset and the mode set start from, apart from the mode.
void restore_mode_defaults() {
    std::memset(graphics.pages, 0, sizeof graphics.pages);
    graphics.activePage = 0;
    graphics.visualPage = 0;
    graphics.colour = colourWhite;
    graphics.textColour = colourWhite;
    graphics.lineStyle = 0xFFFF;
    graphics.fillMaskOn = false;
    std::memset(graphics.fillMask, 0, sizeof graphics.fillMask);
    graphics.currentX = 0;
    graphics.currentY = 0;
    graphics.viewX1 = 0;
    graphics.viewY1 = 0;
    graphics.viewX2 = screenWidth - 1;
    graphics.viewY2 = screenHeight - 1;
    graphics.textRow = 1;
    graphics.textColumn = 1;
    graphics.background = backgroundBlack;
}

// A 6-bit colour component as an 8-bit one, rounded: 0x2A becomes 0xAA, 0x3F 0xFF.
uint32_t scale_component(long component) {
    // The mask drops the higher bits, so palette_rgb can pass the shifted background without
    // isolating each component.
    const uint32_t sixBits = static_cast<uint32_t>(component & 0x3F);
    return (sixBits * 255u + 31u) / 63u;
}

// Needs row 1 to 25 and column 1 to 80, and ignores the viewport. Row 25 starts at y = 336 and
// ends on the last screen line, 349.
void draw_text_cell(uint8_t ch, int row, int column, uint8_t foreground) {
    const uint8_t* glyph = font_glyph(ch);
    uint8_t(*page)[screenWidth] = active_page();
    const int left = cellWidth * (column - 1);
    const int top = cellHeight * (row - 1);
    for (int r = 0; r < cellHeight; ++r) {
        // A character without a glyph becomes a blank cell.
        const unsigned bits = glyph != nullptr ? glyph[r] : 0u;
        uint8_t* out = &page[top + r][left];
        for (int b = 0; b < cellWidth; ++b) {
            // Clear bits write colour 0 instead of leaving the pixel, so new text fully replaces
            // old text and spaces can erase.
            out[b] = (bits & (0x80u >> b)) != 0 ? foreground : 0;
        }
    }
}

} // namespace

void graphics_reset() {
    restore_mode_defaults();
    graphics.videoMode = -1;
    // The count goes on rather than back to 0, so a host that remembers the last count it
    // showed still sees that the screen changed.
    ++graphics.changeCount;
}

// Mode 16 clears both pages and resets the drawing state. Mode -1 changes only the mode number, so
// the pages keep their contents. Other values are ignored.
void set_video_mode(int mode) {
    if (mode == 16) {
        restore_mode_defaults();
        graphics.videoMode = 16;
        ++graphics.changeCount;
    } else if (mode == -1) {
        graphics.videoMode = -1;
        ++graphics.changeCount;
    }
}

// An invalid number leaves the previous page active, so the index into pages stays valid. No
// change is counted, because this alone alters nothing on the monitor.
void set_active_page(int page) {
    if (page == 0 || page == 1) graphics.activePage = page;
}

void set_visual_page(int page) {
    if (page == 0 || page == 1) {
        graphics.visualPage = page;
        ++graphics.changeCount;
    }
}

void set_colour(int colour) {
    graphics.colour = colour & 15;
}

void set_text_colour(int colour) {
    graphics.textColour = colour & 15;
}

void set_line_style(uint16_t mask) {
    graphics.lineStyle = mask;
}

// The eight bytes are copied, so the caller may reuse its buffer. A null pointer only switches the
// mask off.
void set_fill_mask(const uint8_t* mask) {
    if (mask == nullptr) {
        graphics.fillMaskOn = false;
        return;
    }
    std::memcpy(graphics.fillMask, mask, sizeof graphics.fillMask);
    graphics.fillMaskOn = true;
}

// The position is relative to the viewport and is not clipped. set_viewport leaves it alone, so
// after a viewport change the same position names another screen point.
void move_to(int x, int y) {
    graphics.currentX = x;
    graphics.currentY = y;
}

void line_to(int x, int y) {
    const int fromX = graphics.currentX + graphics.viewX1;
    const int fromY = graphics.currentY + graphics.viewY1;
    const int toX = x + graphics.viewX1;
    const int toY = y + graphics.viewY1;
    // Stored before any clipping, so a chain of line_to calls continues from the requested point
    // even when that point lies outside the viewport.
    graphics.currentX = x;
    graphics.currentY = y;
    note_drawing();

    uint8_t(*page)[screenWidth] = active_page();
    const uint8_t colour = static_cast<uint8_t>(graphics.colour);
    const unsigned style = graphics.lineStyle;
    const int left = graphics.viewX1, right = graphics.viewX2;
    const int top = graphics.viewY1, bottom = graphics.viewY2;

    const int dx = toX > fromX ? toX - fromX : fromX - toX;
    const int dy = toY > fromY ? toY - fromY : fromY - toY;
    const int stepX = toX >= fromX ? 1 : -1;
    const int stepY = toY >= fromY ? 1 : -1;
    // Stepping along the longer axis gives one pixel per step and leaves no gaps; a diagonal
    // counts as x-major.
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy;
    const int minor = xMajor ? dy : dx;

    // Bresenham along the major axis; the style pattern starts with bit 15 at the first point
    // of every line and moves one bit per pixel, clipped pixels included.
    int px = fromX, py = fromY;
    // From (0,0) to (4,2), major is 4 and minor 2, so error starts at 0. It then alternates
    // between 4 and 0, y steps after each 4, and the pixels get y = 0, 0, 1, 1, 2.
    int error = 2 * minor - major;
    // The bound is inclusive, so both end points are visited and a line of zero length still draws
    // one point.
    for (int i = 0; i <= major; ++i) {
        // Style 0x1111 passes at i = 3, 7, 11 and 15, one pixel in four. Testing each pixel
        // against the viewport, rather than shortening the line first, keeps slope and pattern the
        // same however much is clipped.
        if (((style >> (15 - (i & 15))) & 1u) != 0 && px >= left && px <= right && py >= top &&
            py <= bottom) {
            page[py][px] = colour;
        }
        if (error > 0) {
            if (xMajor) {
                py += stepY;
            } else {
                px += stepX;
            }
            error -= 2 * major;
        }
        error += 2 * minor;
        if (xMajor) {
            px += stepX;
        } else {
            py += stepY;
        }
    }
}

void draw_line(int x1, int y1, int x2, int y2) {
    move_to(x1, y1);
    line_to(x2, y2);
}

void fill_rectangle(int x1, int y1, int x2, int y2) {
    order_pair(x1, x2);
    order_pair(y1, y2);
    // The near edges may clamp to one past the viewport and the far edges to one before it, so a
    // rectangle wholly outside ends up reversed and is dropped. With the full screen, x from 700
    // to 710 gives left 640 and right 639; clamping both to 639 would paint a stray column.
    const int left = clamp_int(x1 + graphics.viewX1, graphics.viewX1, graphics.viewX2 + 1);
    const int right = clamp_int(x2 + graphics.viewX1, graphics.viewX1 - 1, graphics.viewX2);
    const int top = clamp_int(y1 + graphics.viewY1, graphics.viewY1, graphics.viewY2 + 1);
    const int bottom = clamp_int(y2 + graphics.viewY1, graphics.viewY1 - 1, graphics.viewY2);
    if (left > right || top > bottom) return;
    note_drawing();

    uint8_t(*page)[screenWidth] = active_page();
    const uint8_t colour = static_cast<uint8_t>(graphics.colour);
    const size_t width = static_cast<size_t>(right - left + 1);
    for (int y = top; y <= bottom; ++y) {
        uint8_t* row = page[y];
        // The mask is aligned to the screen, not to the rectangle or the viewport.
        const unsigned mask = graphics.fillMaskOn ? graphics.fillMask[y & 7] : 0xFFu;
        // A full mask row takes the quick path and gives the same pixels as the loop below.
        if (mask == 0xFFu) {
            std::memset(row + left, colour, width);
            continue;
        }
        for (int x = left; x <= right; ++x) {
            // Pixels under a zero mask bit keep their old colour rather than turning to colour 0.
            if ((mask & (0x80u >> (x & 7))) != 0) row[x] = colour;
        }
    }
}

// Clamping to the screen lets the drawing functions test against the viewport alone. A viewport
// wholly outside shrinks to an edge, for example x from 700 to 710 becomes 639 to 639, so its
// width never falls below 1.
void set_viewport(int x1, int y1, int x2, int y2) {
    order_pair(x1, x2);
    order_pair(y1, y2);
    graphics.viewX1 = clamp_int(x1, 0, screenWidth - 1);
    graphics.viewY1 = clamp_int(y1, 0, screenHeight - 1);
    graphics.viewX2 = clamp_int(x2, 0, screenWidth - 1);
    graphics.viewY2 = clamp_int(y2, 0, screenHeight - 1);
}

// Clears to colour 0 whatever the current colour and fill mask, and moves neither the text nor the
// graphics position. Any other area number does nothing.
void clear_screen(int area) {
    uint8_t(*page)[screenWidth] = active_page();
    if (area == 0) {
        std::memset(page, 0, sizeof graphics.pages[0]);
    } else if (area == 1) {
        const size_t width = static_cast<size_t>(graphics.viewX2 - graphics.viewX1 + 1);
        for (int y = graphics.viewY1; y <= graphics.viewY2; ++y) {
            std::memset(&page[y][graphics.viewX1], 0, width);
        }
    } else {
        return;
    }
    note_drawing();
}

// No pixel is rewritten: palette_rgb looks the colour up whenever entry 0 is shown, so both pages
// follow at once.
void set_background_colour(long colour) {
    graphics.background = colour;
    ++graphics.changeCount;
}

void set_text_position(int row, int column) {
    graphics.textRow = clamp_int(row, 1, textRows);
    graphics.textColumn = clamp_int(column, 1, textColumns);
}

void output_text(const char* text) {
    if (text == nullptr) return;
    output_text_n(text, static_cast<int>(std::strlen(text)));
}

// The length is given, so a zero byte in the text is drawn as a character and does not end it.
void output_text_n(const char* text, int length) {
    if (text == nullptr || length <= 0) return;
    note_drawing();
    const uint8_t foreground = static_cast<uint8_t>(graphics.textColour);
    for (int i = 0; i < length; ++i) {
        // Text does not scroll: below the last row the position moves on and nothing is drawn.
        if (graphics.textRow >= 1 && graphics.textRow <= textRows) {
            // The cast maps a negative char to 128 to 255, the upper half of the font.
            draw_text_cell(static_cast<uint8_t>(text[i]), graphics.textRow, graphics.textColumn,
                           foreground);
        }
        // The position wraps as soon as column 80 is written. After column 80 of row 25 the row is
        // 26, and later text is lost until set_text_position brings it back.
        if (++graphics.textColumn > textColumns) {
            graphics.textColumn = 1;
            ++graphics.textRow;
        }
    }
}

// The bytes get_image writes for the same corners. An 8x14 image needs 4 + 14 * 4 * 1 = 60.
uint32_t image_size(int x1, int y1, int x2, int y2) {
    order_pair(x1, x2);
    order_pair(y1, y2);
    const uint32_t width = static_cast<uint32_t>(x2 - x1 + 1);
    const uint32_t height = static_cast<uint32_t>(y2 - y1 + 1);
    return imageHeaderBytes + height * imagePlanes * ((width + 7) / 8);
}

// The buffer must hold image_size bytes for these corners. After the header, each pixel row is
// stored as plane 0, 1, 2 and 3 in turn. The viewport moves the origin but does not clip the
// reading; only the screen edges do.
void get_image(int x1, int y1, int x2, int y2, void* buffer) {
    order_pair(x1, x2);
    order_pair(y1, y2);
    const int width = x2 - x1 + 1;
    const int height = y2 - y1 + 1;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    out[0] = static_cast<uint8_t>(width & 0xFF);
    out[1] = static_cast<uint8_t>((width >> 8) & 0xFF);
    out[2] = static_cast<uint8_t>(height & 0xFF);
    out[3] = static_cast<uint8_t>((height >> 8) & 0xFF);
    out += imageHeaderBytes;

    const uint8_t(*page)[screenWidth] = active_page();
    const int rowBytes = bytes_per_plane_row(width);
    const int left = x1 + graphics.viewX1;
    const int top = y1 + graphics.viewY1;
    for (int r = 0; r < height; ++r) {
        const int y = top + r;
        const bool rowOnScreen = y >= 0 && y < screenHeight;
        for (int i = 0; i < rowBytes; ++i) {
            // Each colour bit goes to its own plane: colour 12 sets the pixel's bit in planes 2
            // and 3 only.
            unsigned planes[imagePlanes] = {0, 0, 0, 0};
            for (int b = 0; b < 8; ++b) {
                const int column = 8 * i + b;
                if (column >= width) break; // unused low bits of the last byte stay 0
                const int x = left + column;
                if (!rowOnScreen || x < 0 || x >= screenWidth) continue; // off screen reads 0
                const unsigned colour = page[y][x];
                const unsigned bit = 0x80u >> b;
                if (colour & 1u) planes[0] |= bit;
                if (colour & 2u) planes[1] |= bit;
                if (colour & 4u) planes[2] |= bit;
                if (colour & 8u) planes[3] |= bit;
            }
            for (int p = 0; p < imagePlanes; ++p) {
                out[p * rowBytes + i] = static_cast<uint8_t>(planes[p]);
            }
        }
        out += imagePlanes * rowBytes;
    }
}

// Expects the layout get_image writes and takes the size from its header, so the buffer must hold
// a complete image. The viewport check covers the whole image once, which is why the loops below
// write without clipping.
void put_image(int x, int y, const void* buffer, int action) {
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    const int width = in[0] | (in[1] << 8);
    const int height = in[2] | (in[3] << 8);
    in += imageHeaderBytes;
    const int left = x + graphics.viewX1;
    const int top = y + graphics.viewY1;
    // All or nothing: an image not wholly inside the viewport is not drawn at all.
    if (width == 0 || height == 0 || left < graphics.viewX1 || top < graphics.viewY1 ||
        left + width - 1 > graphics.viewX2 || top + height - 1 > graphics.viewY2) {
        return;
    }
    // An unknown action leaves before the change is counted.
    if (action != putOr && action != putInvert && action != putReplace) return;
    note_drawing();

    uint8_t(*page)[screenWidth] = active_page();
    const int rowBytes = bytes_per_plane_row(width);
    for (int r = 0; r < height; ++r) {
        uint8_t* out = &page[top + r][left];
        for (int i = 0; i < rowBytes; ++i) {
            const unsigned p0 = in[i];
            const unsigned p1 = in[rowBytes + i];
            const unsigned p2 = in[2 * rowBytes + i];
            const unsigned p3 = in[3 * rowBytes + i];
            // The last byte of a row may be partly used: at width 10 the second byte supplies two
            // pixels. Drawing its padding bits would overwrite pixels to the right of the image.
            const int count = width - 8 * i < 8 ? width - 8 * i : 8;
            for (int b = 0; b < count; ++b) {
                const int shift = 7 - b;
                // Rebuilds the colour number from one bit of each plane, the reverse of the split
                // in get_image.
                const unsigned colour = ((p0 >> shift) & 1u) | (((p1 >> shift) & 1u) << 1) |
                                        (((p2 >> shift) & 1u) << 2) | (((p3 >> shift) & 1u) << 3);
                uint8_t& pixel = out[8 * i + b];
                if (action == putReplace) {
                    pixel = static_cast<uint8_t>(colour);
                } else if (action == putInvert) {
                    // Inverts the image's own colour, not the screen's, so the result does not
                    // depend on what was there before.
                    pixel = static_cast<uint8_t>(15u - colour);
                } else {
                    pixel = static_cast<uint8_t>(pixel | colour);
                }
            }
        }
        in += imagePlanes * rowBytes;
    }
}

uint32_t palette_rgb(int c) {
    c &= 15;
    if (c != 0) return egaPaletteRgb[c];
    // The background long holds blue, green and red from the high byte down, 6 bits each.
    const long bgr = graphics.background;
    // backgroundBlue, 0x2A0000, has 0 in the low two bytes and 0x2A in the high one, which gives
    // 0x0000AA, the same as palette entry 1.
    return (scale_component(bgr) << 16) | (scale_component(bgr >> 8) << 8) |
           scale_component(bgr >> 16);
}

// Points and pages out of range read as 0, which a caller cannot tell from a black pixel.
uint8_t pixel_at(int page, int x, int y) {
    if (page < 0 || page > 1 || x < 0 || x >= screenWidth || y < 0 || y >= screenHeight) return 0;
    return graphics.pages[page][y][x];
}

void output_text_at(int row, int column, const char* text) {
    set_text_position(row, column);
    output_text(text);
}

// Palette entries are worked out once per call, not for each of the 224000 pixels.
void page_rgb(int page, uint8_t* rgb) {
    uint32_t palette[16] = {};
    for (int c = 0; c < 16; ++c)
        palette[c] = palette_rgb(c);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            // Only the lowest bit of the page number counts, so the index stays 0 or 1.
            const uint32_t colour = palette[graphics.pages[page & 1][y][x] & 15];
            *rgb++ = static_cast<uint8_t>(colour >> 16);
            *rgb++ = static_cast<uint8_t>(colour >> 8);
            *rgb++ = static_cast<uint8_t>(colour);
        }
}
