// The software EGA: image bytes, put actions, line styles, clipping, fill mask, text cells,
// palette and the change count that hosts watch.
#include "display/graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "display/font.h"

namespace {

class GraphicsTest : public ::testing::Test {
  protected:
    // The tests share one global graphics state, so each starts from a reset followed by mode 16,
    // which gives blank pages, colour 15, a solid line style and a viewport over the whole screen.
    void SetUp() override {
        graphics_reset();
        set_video_mode(16);
    }
};

// A line whose ends coincide draws one pixel. The position is relative to the viewport, the page
// is the active one, and the colour stays set for whatever is drawn next.
void set_pixel(int x, int y, int colour) {
    set_colour(colour);
    draw_line(x, y, x, y);
}

// This reaches the whole page only while the viewport covers the screen and no fill mask is set,
// so tests call it before they change either.
void fill_page(int colour) {
    set_colour(colour);
    fill_rectangle(0, 0, screenWidth - 1, screenHeight - 1);
}

// The count reads the page memory directly, row index first, and so covers the whole screen
// whatever the viewport is.
int count_pixels(int page, int colour) {
    int count = 0;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (graphics.pages[page][y][x] == colour) ++count;
        }
    }
    return count;
}

bool glyph_has_pixels(uint8_t ch) {
    const uint8_t* glyph = font_glyph(ch);
    for (int r = 0; r < cellHeight; ++r) {
        if (glyph[r] != 0) return true;
    }
    return false;
}

// Every pixel of the cell is the text colour where the font's glyph has a bit, else colour 0.
void expect_cell(int page, int row, int column, uint8_t ch, int colour) {
    // Text rows and columns count from 1. Row 5, column 10 starts at x = 8 * 9 = 72 and y = 14 * 4
    // = 56.
    const uint8_t* glyph = font_glyph(ch);
    const int left = cellWidth * (column - 1);
    const int top = cellHeight * (row - 1);
    for (int r = 0; r < cellHeight; ++r) {
        for (int b = 0; b < cellWidth; ++b) {
            const int expected = (glyph[r] & (0x80 >> b)) != 0 ? colour : 0;
            ASSERT_EQ(pixel_at(page, left + b, top + r), expected)
                << "char " << int(ch) << " at row " << row << " column " << column << ", pixel "
                << b << "," << r;
        }
    }
}

// --- Images ------------------------------------------------------------------------------

TEST_F(GraphicsTest, ImageSizeCountsFourPlanesOfWholeBytesPerRow) {
    struct Case {
        int x1, y1, x2, y2;
        uint32_t bytes;
    };
    // The size is 4 header bytes plus height times 4 planes times the width rounded up to whole
    // bytes. For the box, x 296 to 345 is 50 pixels or 7 bytes, so 71 rows take 4 + 71 * 28 = 1992
    // bytes.
    const Case cases[] = {
        {0, 0, 0, 0, 4 + 1 * 4 * 1},          // 1 pixel
        {0, 0, 0, 13, 4 + 14 * 4 * 1},        // 1 wide, 14 high
        {0, 0, 7, 13, 60},                    // a text cell
        {0, 0, 8, 13, 4 + 14 * 4 * 2},        // 9 wide needs a second byte
        {0, 0, 15, 13, 4 + 14 * 4 * 2},       // 16 wide fills it
        {0, 0, 16, 0, 4 + 1 * 4 * 3},         // 17 wide
        {7, 13, 0, 0, 60},                    // corners in either order
        {296, 154, 345, 224, 4 + 71 * 4 * 7}, // a box: 50 by 71 pixels
    };
    for (const Case& c : cases) {
        EXPECT_EQ(image_size(c.x1, c.y1, c.x2, c.y2), c.bytes)
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(GraphicsTest, CapturedCellHoldsTheExactPlanarBytes) {
    // The pattern sits in the cell at row 2, column 2: x 8..15, y 14..27.
    set_colour(5); // planes 0 and 2
    draw_line(8, 14, 15, 14);
    set_pixel(8, 15, 8); // plane 3, leftmost
    set_colour(3);       // planes 0 and 1
    draw_line(10, 16, 10, 18);
    set_pixel(15, 27, 15); // every plane, rightmost
    // These two lit neighbours would show up as extra bits if the capture took in a column too
    // many or started one too early.
    set_pixel(16, 27, 15); // just outside the cell
    set_pixel(7, 14, 15);

    uint8_t image[60] = {};
    ASSERT_EQ(image_size(8, 14, 15, 27), sizeof image);
    get_image(8, 14, 15, 27, image);

    // Each row is stored as its plane 0, 1, 2 and 3 bytes in turn. Colour 5 has bits 0 and 2,
    // which gives FF 00 FF 00. Colour 3 at x 2 of the cell sets 0x80 >> 2 = 0x20 in planes 0 and
    // 1.
    const uint8_t expected[60] = {
        8,    0,    14,   0,                            // width, height
        0xFF, 0x00, 0xFF, 0x00,                         // row 0: colour 5 across
        0x00, 0x00, 0x00, 0x80,                         // row 1: colour 8 at the left
        0x20, 0x20, 0x00, 0x00,                         // rows 2..4: colour 3 at x 2
        0x20, 0x20, 0x00, 0x00, 0x20, 0x20, 0x00, 0x00, //
        0,    0,    0,    0,    0,    0,    0,    0,    // rows 5..12: empty
        0,    0,    0,    0,    0,    0,    0,    0,    //
        0,    0,    0,    0,    0,    0,    0,    0,    //
        0,    0,    0,    0,    0,    0,    0,    0,    //
        0x01, 0x01, 0x01, 0x01,                         // row 13: colour 15 at the right
    };
    for (size_t i = 0; i < sizeof expected; ++i) {
        EXPECT_EQ(image[i], expected[i]) << "byte " << i;
    }
}

TEST_F(GraphicsTest, CaptureLeavesUnusedBitsClearAndReadsOffScreenAsZero) {
    set_colour(15);
    draw_line(0, 0, 9, 0);
    uint8_t nine[12] = {};
    ASSERT_EQ(image_size(0, 0, 8, 0), sizeof nine);
    get_image(0, 0, 8, 0, nine); // pixel 9 is lit but lies outside the image
    // Nine pixels need two bytes per plane. The second holds only pixel 8, as 0x80. Had pixel 9
    // leaked in, it would read 0xC0.
    const uint8_t nineExpected[12] = {9, 0, 1, 0, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80};
    EXPECT_EQ(std::memcmp(nine, nineExpected, sizeof nine), 0);

    // Viewport co-ordinates; the capture runs past the right edge of the screen.
    set_viewport(632, 0, 639, 349);
    for (int i = 0; i < 8; ++i)
        set_pixel(i, 0, i);
    uint8_t edge[12] = {};
    // The left eight pixels have colours 0 to 7. Their bit 0 alternates and gives 0x55, bit 1
    // gives 0x33, bit 2 gives 0x0F and bit 3 is 0. The right eight fall at x 640 and beyond, so
    // each plane's second byte is 0.
    get_image(0, 0, 15, 0, edge);
    const uint8_t edgeExpected[12] = {16, 0, 1, 0, 0x55, 0, 0x33, 0, 0x0F, 0, 0x00, 0};
    EXPECT_EQ(std::memcmp(edge, edgeExpected, sizeof edge), 0);
}

// Four pixels of colours 0, 5, 10 and 15, by hand.
const uint8_t fourColours[8] = {4, 0, 1, 0, 0x50, 0x30, 0x50, 0x30};

TEST_F(GraphicsTest, PutActionsCombineImageAndScreen) {
    struct Case {
        int action;
        uint8_t pixels[4];
    };
    // Replace and invert do not depend on the screen: invert turns colour 5 into 15 - 5 = 10. Or
    // merges the bits with the 6 below, so 0, 5, 10 and 15 become 6, 7, 14 and 15.
    const Case cases[] = {
        {putReplace, {0, 5, 10, 15}},
        {putInvert, {15, 10, 5, 0}},
        {putOr, {6, 7, 14, 15}}, // over colour 6
    };
    for (const Case& c : cases) {
        // The page is filled again for each action, so that no case combines with the result of
        // the one before.
        fill_page(6);
        put_image(100, 40, fourColours, c.action);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(pixel_at(0, 100 + i, 40), c.pixels[i]) << "action " << c.action << " x " << i;
        }
        EXPECT_EQ(pixel_at(0, 99, 40), 6);
        EXPECT_EQ(pixel_at(0, 104, 40), 6);
        EXPECT_EQ(pixel_at(0, 100, 39), 6);
        EXPECT_EQ(pixel_at(0, 100, 41), 6);
    }
}

TEST_F(GraphicsTest, InvertedPutOfACaptureHighlightsAndReplaceRestores) {
    set_text_colour(11);
    set_text_position(5, 10);
    output_text("Agent");
    // The five letters cover x 72 to 111, and the capture is 41 pixels wide, taking in one empty
    // column at 112. The width is deliberately not a multiple of 8, so the last byte of each row
    // is only partly used.
    uint8_t plain[14][41] = {};
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 41; ++x)
            plain[y][x] = pixel_at(0, 72 + x, 56 + y);
    }
    std::vector<uint8_t> saved(image_size(72, 56, 112, 69));
    get_image(72, 56, 112, 69, saved.data());

    // The inverted image replaces what is on the screen: background 0 turns to 15 and text colour
    // 11 turns to 4, which is 15 minus the old value for every pixel.
    put_image(72, 56, saved.data(), putInvert);
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 41; ++x) {
            ASSERT_EQ(pixel_at(0, 72 + x, 56 + y), 15 - plain[y][x]) << x << "," << y;
        }
    }
    // The first pixel right of the image stays 0, so the unused bits in the last byte of a row are
    // not drawn, even when inverted.
    EXPECT_EQ(pixel_at(0, 113, 60), 0);

    put_image(72, 56, saved.data(), putReplace);
    expect_cell(0, 5, 10, 'A', 11);
    expect_cell(0, 5, 14, 't', 11);
    EXPECT_EQ(pixel_at(0, 112, 56), 0);
}

TEST_F(GraphicsTest, PutDrawsOnlyWhenWhollyInsideTheViewport) {
    set_viewport(100, 50, 199, 99);
    struct Case {
        int x, y;
        bool drawn;
    };
    // The viewport is 100 by 50 and the image 4 by 1, so the last position that fits is x = 100 -
    // 4 = 96, y = 50 - 1 = 49. An image that sticks out is dropped whole and not clipped as lines
    // and rectangles are.
    const Case cases[] = {
        {0, 0, true},     {96, 49, true}, // the last position that fits
        {97, 0, false},   {0, 50, false}, // one pixel past the right or bottom edge
        {-1, 0, false},   {0, -1, false}, // one pixel before the origin
        {-600, 0, false},
    };
    for (const Case& c : cases) {
        clear_screen(0);
        put_image(c.x, c.y, fourColours, putReplace);
        // The image's first pixel is colour 0 and cannot be told from the cleared page. A drawn
        // image therefore lowers the count of zeros by 3, not 4.
        const bool drawn = count_pixels(0, 0) != screenWidth * screenHeight;
        EXPECT_EQ(drawn, c.drawn) << c.x << "," << c.y;
        if (c.drawn) {
            EXPECT_EQ(pixel_at(0, 100 + c.x + 3, 50 + c.y), 15) << c.x << "," << c.y;
            EXPECT_EQ(count_pixels(0, 0), screenWidth * screenHeight - 3);
        }
    }
}

// --- Lines -------------------------------------------------------------------------------

TEST_F(GraphicsTest, LineStyleStartsWithBit15AtTheFirstPointOfEveryLine) {
    struct Case {
        uint16_t style;
        std::vector<int> lit; // positions along a 20-pixel line
    };
    // Position p along the line uses bit 15 - (p mod 16). In 0x1111 the bits 12, 8, 4 and 0 are
    // set, which gives positions 3, 7, 11 and 15, and the repeat adds 19. In 0x8001 bit 15 lights
    // 0 and 16, and bit 0 lights 15.
    const std::vector<Case> cases = {
        {0x1111, {3, 7, 11, 15, 19}}, // dotted
        {0x2222, {2, 6, 10, 14, 18}}, // dashed
        {0x8001, {0, 15, 16}},        // bit order, repeat
        {0xFFFF, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const Case& c : cases) {
        clear_screen(0);
        set_line_style(c.style);
        set_colour(15);
        // A horizontal line, then a vertical one joined to it going up: each starts afresh.
        move_to(10, 200);
        line_to(29, 200);
        // This line starts where the last one ended, at (29, 200), and covers 20 points up to y
        // 181. If the style ran on from the first line, the lit points would be shifted by four.
        line_to(29, 181);
        bool lit[20] = {};
        for (int p : c.lit)
            lit[p] = true;
        for (int i = 0; i < 20; ++i) {
            // The corner is the last point of one line and the first of the next.
            const bool expected = i == 19 ? lit[19] || lit[0] : lit[i];
            EXPECT_EQ(pixel_at(0, 10 + i, 200) == 15, expected)
                << std::hex << c.style << std::dec << " across " << i;
            // Point 0 of the upright line is the corner, which the check above has covered.
            if (i > 0) {
                EXPECT_EQ(pixel_at(0, 29, 200 - i) == 15, lit[i])
                    << std::hex << c.style << std::dec << " up " << i;
            }
        }
    }
}

TEST_F(GraphicsTest, LinesDrawBothEndPointsInEveryOctant) {
    struct Case {
        int x2, y2;
    };
    const Case cases[] = {
        {330, 178}, {330, 172}, {310, 178}, {310, 172}, // mostly across
        {323, 185}, {317, 185}, {323, 165}, {317, 165}, // mostly up or down
        {330, 175}, {310, 175}, {320, 185}, {320, 165}, // straight
        {327, 182}, {313, 168}, {327, 168}, {313, 182}, // diagonal
        {320, 175},                                     // a single point
    };
    for (const Case& c : cases) {
        clear_screen(0);
        set_colour(9);
        draw_line(320, 175, c.x2, c.y2);
        // A line has one pixel for each step along its longer axis, plus the first. To (330, 178)
        // the distances are 10 and 3, so 11 pixels are expected. A gap or a doubled pixel would
        // change the count.
        const int dx = c.x2 > 320 ? c.x2 - 320 : 320 - c.x2;
        const int dy = c.y2 > 175 ? c.y2 - 175 : 175 - c.y2;
        EXPECT_EQ(pixel_at(0, 320, 175), 9) << c.x2 << "," << c.y2;
        EXPECT_EQ(pixel_at(0, c.x2, c.y2), 9) << c.x2 << "," << c.y2;
        EXPECT_EQ(count_pixels(0, 9), (dx > dy ? dx : dy) + 1) << c.x2 << "," << c.y2;
        // After drawing, the current point is the line's end, so a following line_to would carry
        // on from there.
        EXPECT_EQ(graphics.currentX, c.x2);
        EXPECT_EQ(graphics.currentY, c.y2);
    }
}

TEST_F(GraphicsTest, LinesUseViewportCoordinatesAndAreClipped) {
    set_viewport(100, 50, 199, 99);
    set_colour(12);
    // With the viewport's corner at x 100, the line runs from screen x 95 to 250. Clipping leaves
    // 100 to 199, which is 100 pixels at y 50 + 10 = 60.
    draw_line(-5, 10, 150, 10);
    EXPECT_EQ(pixel_at(0, 99, 60), 0);
    EXPECT_EQ(pixel_at(0, 100, 60), 12);
    EXPECT_EQ(pixel_at(0, 199, 60), 12);
    EXPECT_EQ(pixel_at(0, 200, 60), 0);
    EXPECT_EQ(count_pixels(0, 12), 100);

    clear_screen(0);
    // On the screen this runs from y 30 down to 50 at x 110, and the viewport begins at y 50, so
    // one pixel is left.
    draw_line(10, -20, 10, 0); // only the end point lies inside
    EXPECT_EQ(count_pixels(0, 12), 1);
    EXPECT_EQ(pixel_at(0, 110, 50), 12);
}

// --- Rectangles, viewport, clearing ---------------------------------------------------------

TEST_F(GraphicsTest, RectangleIsClippedToTheViewportWhoseCornerIsTheOrigin) {
    set_viewport(100, 50, 199, 99);
    set_colour(4);
    // Put in order, the corners span -10 to 5 both ways. Clipping leaves 0 to 5, a square of 6 by
    // 6 = 36 pixels from screen (100, 50) to (105, 55).
    fill_rectangle(5, 5, -10, -10); // corners in any order
    EXPECT_EQ(pixel_at(0, 100, 50), 4);
    EXPECT_EQ(pixel_at(0, 105, 55), 4);
    EXPECT_EQ(pixel_at(0, 106, 55), 0);
    EXPECT_EQ(pixel_at(0, 105, 56), 0);
    EXPECT_EQ(pixel_at(0, 99, 50), 0);
    EXPECT_EQ(pixel_at(0, 100, 49), 0);
    EXPECT_EQ(count_pixels(0, 4), 36);

    clear_screen(0);
    // Only 95 to 99 across and 45 to 49 down lie inside the viewport, which leaves 5 by 5 = 25
    // pixels.
    fill_rectangle(95, 45, 300, 300);
    EXPECT_EQ(pixel_at(0, 195, 95), 4);
    EXPECT_EQ(pixel_at(0, 199, 99), 4);
    EXPECT_EQ(pixel_at(0, 200, 99), 0);
    EXPECT_EQ(pixel_at(0, 199, 100), 0);
    EXPECT_EQ(count_pixels(0, 4), 25);

    clear_screen(0);
    // The viewport is 100 pixels wide, so x = 100 is the first column past its right edge.
    fill_rectangle(100, 0, 120, 10); // wholly outside
    EXPECT_EQ(count_pixels(0, 4), 0);
}

TEST_F(GraphicsTest, FillMaskIsAlignedToTheScreen) {
    const uint8_t checker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    // The background is filled before the mask is set, since the mask would otherwise apply to
    // this fill too.
    fill_page(2);
    set_fill_mask(checker);
    set_colour(9);
    fill_rectangle(3, 5, 10, 8); // odd corner
    // 0x55 on even rows lights odd x; 0xAA on odd rows lights even x.
    EXPECT_EQ(pixel_at(0, 3, 5), 2);
    EXPECT_EQ(pixel_at(0, 4, 5), 9);
    EXPECT_EQ(pixel_at(0, 3, 6), 9);
    EXPECT_EQ(pixel_at(0, 4, 6), 2);
    for (int y = 5; y <= 8; ++y) {
        for (int x = 3; x <= 10; ++x) {
            // The lit pixels are those whose x and y add up to an odd number, which is half of the
            // 8 by 4 rectangle, or 16. Pixels where the mask bit is clear keep colour 2 and are
            // not painted 0.
            EXPECT_EQ(pixel_at(0, x, y), (x + y) % 2 == 1 ? 9 : 2) << x << "," << y;
        }
    }
    EXPECT_EQ(count_pixels(0, 9), 16);

    // A viewport at an odd corner does not shift the mask.
    clear_screen(0);
    set_viewport(101, 51, 300, 300);
    set_colour(9);
    fill_rectangle(0, 0, 3, 3);
    EXPECT_EQ(pixel_at(0, 101, 51), 0);
    EXPECT_EQ(pixel_at(0, 102, 51), 9);
    EXPECT_EQ(count_pixels(0, 9), 8);

    // One bit: bit 7 of mask row 0 is x mod 8 = 0 on y mod 8 = 0.
    const uint8_t corner[8] = {0x80, 0, 0, 0, 0, 0, 0, 0};
    // With the viewport back over the whole screen, the drawing positions equal screen positions
    // again, as the next checks need.
    set_viewport(0, 0, 639, 349);
    clear_screen(0);
    set_fill_mask(corner);
    set_colour(9);
    fill_rectangle(0, 0, 15, 15);
    EXPECT_EQ(pixel_at(0, 0, 0), 9);
    EXPECT_EQ(pixel_at(0, 8, 0), 9);
    EXPECT_EQ(pixel_at(0, 0, 8), 9);
    EXPECT_EQ(pixel_at(0, 8, 8), 9);
    // In a square of 16 by 16 the single mask bit recurs every 8 pixels both ways, which gives 2 *
    // 2 = 4 lit pixels.
    EXPECT_EQ(count_pixels(0, 9), 4);

    // A null mask switches masking off, so the same rectangle is now solid: 16 * 16 = 256 pixels.
    set_fill_mask(nullptr);
    fill_rectangle(0, 0, 15, 15);
    EXPECT_EQ(count_pixels(0, 9), 256);
}

TEST_F(GraphicsTest, ClearingTheViewportLeavesThePixelsOutside) {
    fill_page(3);
    // Page 1 gets the same colour, so the last check can show that neither kind of clearing
    // touches it.
    set_active_page(1);
    fill_page(3);
    set_active_page(0);
    set_viewport(10, 20, 29, 39);
    // The argument 1 clears just the viewport, here 20 by 20 = 400 pixels, and 0 clears the whole
    // active page.
    clear_screen(1);
    EXPECT_EQ(pixel_at(0, 10, 20), 0);
    EXPECT_EQ(pixel_at(0, 29, 39), 0);
    EXPECT_EQ(pixel_at(0, 9, 20), 3);
    EXPECT_EQ(pixel_at(0, 30, 39), 3);
    EXPECT_EQ(pixel_at(0, 10, 19), 3);
    EXPECT_EQ(pixel_at(0, 29, 40), 3);
    EXPECT_EQ(count_pixels(0, 0), 400);

    clear_screen(0); // the whole page, whatever the viewport
    EXPECT_EQ(count_pixels(0, 0), screenWidth * screenHeight);
    EXPECT_EQ(count_pixels(1, 3), screenWidth * screenHeight); // only the active page
}

TEST_F(GraphicsTest, DrawingGoesToTheActivePage) {
    set_active_page(1);
    set_pixel(5, 6, 7);
    set_text_position(2, 2);
    output_text("x");
    EXPECT_EQ(pixel_at(1, 5, 6), 7);
    EXPECT_EQ(count_pixels(0, 0), screenWidth * screenHeight);
    // Reading outside the screen, or from a page that does not exist, gives 0.
    EXPECT_EQ(pixel_at(1, -1, 0), 0);
    EXPECT_EQ(pixel_at(1, 640, 0), 0);
    EXPECT_EQ(pixel_at(2, 5, 6), 0);
}

// --- Text --------------------------------------------------------------------------------

TEST_F(GraphicsTest, TextCellPaintsItsBackgroundAndIgnoresTheViewport) {
    // On a page of colour 4 the zeros around a glyph's strokes can only come from the text cell
    // itself, which paints its background.
    fill_page(4);
    set_viewport(200, 100, 400, 200);
    set_text_colour(14);
    set_text_position(3, 5);
    output_text("AB");
    expect_cell(0, 3, 5, 'A', 14);
    expect_cell(0, 3, 6, 'B', 14);
    // The two cells cover x 32 to 47 and y 28 to 41. These four pixels lie just outside on each
    // side and must keep the page colour.
    EXPECT_EQ(pixel_at(0, 31, 28), 4);
    EXPECT_EQ(pixel_at(0, 48, 41), 4);
    EXPECT_EQ(pixel_at(0, 32, 27), 4);
    EXPECT_EQ(pixel_at(0, 32, 42), 4);

    set_text_position(3, 5);
    output_text(" "); // a space erases
    expect_cell(0, 3, 5, ' ', 14);

    set_text_colour(0x1A); // masked to 10
    set_text_position(1, 1);
    // The length is passed because the text holds a zero code in the middle. That code takes up a
    // cell of its own, so B lands in column 3.
    output_text_n("A\0B", 3);
    expect_cell(0, 1, 1, 'A', 10);
    expect_cell(0, 1, 2, 0, 10);
    expect_cell(0, 1, 3, 'B', 10);
}

TEST_F(GraphicsTest, TextWrapsAfterColumn80AndStopsBelowRow25) {
    set_text_position(2, 79);
    output_text("ABC");
    expect_cell(0, 2, 79, 'A', 15);
    expect_cell(0, 2, 80, 'B', 15);
    expect_cell(0, 3, 1, 'C', 15);

    // If Y had an empty glyph, the pixel count below could not show whether it was drawn, so this
    // is settled first.
    ASSERT_TRUE(glyph_has_pixels('Y'));
    clear_screen(0);
    // Row 25 takes up y 336 to 349, the last 14 lines of the screen, and column 80 is its last
    // cell.
    set_text_position(25, 80);
    output_text("XY");
    expect_cell(0, 25, 80, 'X', 15);
    expect_cell(0, 1, 1, ' ', 0); // nothing wrapped round to the top
    // The order of the bits does not matter for a count. If the lit pixels of the whole page equal
    // those of X, then Y left nothing anywhere.
    int xPixels = 0;
    for (int r = 0; r < cellHeight; ++r) {
        for (int b = 0; b < cellWidth; ++b)
            xPixels += (font_glyph('X')[r] >> b) & 1;
    }
    EXPECT_EQ(count_pixels(0, 15), xPixels);
    // The position moves on even when nothing is drawn: X takes it from row 25, column 80 to row
    // 26, column 1, and Y to column 2.
    EXPECT_EQ(graphics.textRow, 26);
    EXPECT_EQ(graphics.textColumn, 2);
}

// --- Palette, modes and the change count ---------------------------------------------------

TEST_F(GraphicsTest, PaletteEntryZeroFollowsTheBackground) {
    const uint32_t fixed[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(palette_rgb(c), fixed[c]) << c;

    // The background changes only what entry 0 looks like. Pixels keep their value 0, and the
    // other 15 entries keep their colours.
    set_background_colour(backgroundBlue);
    EXPECT_EQ(palette_rgb(0), 0x0000AAu);
    for (int c = 1; c < 16; ++c)
        EXPECT_EQ(palette_rgb(c), fixed[c]) << c;
    // The value holds blue in its high byte and red in its low byte, each from 0 to 63, while
    // palette_rgb puts red highest. Scaled to 255, blue 63 becomes 0xFF and green 21 becomes 21 *
    // 255 / 63 = 85, or 0x55.
    set_background_colour(0x3F1500); // blue 63, green 21, red 0
    EXPECT_EQ(palette_rgb(0), 0x0055FFu);
    set_background_colour(0x00003F); // red
    EXPECT_EQ(palette_rgb(0), 0xFF0000u);
    set_background_colour(backgroundBlack);
    EXPECT_EQ(palette_rgb(0), 0u);
}

TEST_F(GraphicsTest, ModeSixteenStartsAfreshAndTheStartUpModeKeepsThePages) {
    const uint8_t checker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    // Each setting is moved away from its default, so that a value left over after the mode change
    // would show in the checks. The page is filled first, while the viewport and mask still let
    // the fill reach all of it.
    set_active_page(1);
    fill_page(5);
    set_visual_page(1);
    set_colour(3);
    set_text_colour(4);
    set_line_style(0x1111);
    set_fill_mask(checker);
    set_viewport(10, 10, 20, 20);
    move_to(3, 4);
    set_text_position(7, 8);
    set_background_colour(backgroundBlue);

    // Going back to the start-up mode leaves the drawn page readable. Only entering mode 16 clears
    // both pages.
    set_video_mode(-1);
    EXPECT_EQ(graphics.videoMode, -1);
    EXPECT_EQ(pixel_at(1, 0, 0), 5);

    set_video_mode(16);
    EXPECT_EQ(graphics.videoMode, 16);
    EXPECT_EQ(count_pixels(0, 0), screenWidth * screenHeight);
    EXPECT_EQ(count_pixels(1, 0), screenWidth * screenHeight);
    EXPECT_EQ(graphics.activePage, 0);
    EXPECT_EQ(graphics.visualPage, 0);
    EXPECT_EQ(graphics.colour, 15);
    EXPECT_EQ(graphics.textColour, 15);
    EXPECT_EQ(graphics.lineStyle, 0xFFFF);
    EXPECT_FALSE(graphics.fillMaskOn);
    EXPECT_EQ(graphics.viewX1, 0);
    EXPECT_EQ(graphics.viewY1, 0);
    EXPECT_EQ(graphics.viewX2, 639);
    EXPECT_EQ(graphics.viewY2, 349);
    EXPECT_EQ(graphics.currentX, 0);
    EXPECT_EQ(graphics.currentY, 0);
    EXPECT_EQ(graphics.textRow, 1);
    EXPECT_EQ(graphics.textColumn, 1);
    EXPECT_EQ(palette_rgb(0), 0u);

    // The active page is changed once more, because the mode change has already put it back to 0
    // and the reset would otherwise have nothing to undo.
    set_active_page(1);
    graphics_reset();
    EXPECT_EQ(graphics.videoMode, -1);
    EXPECT_EQ(graphics.activePage, 0);
}

void draw_a_line() {
    draw_line(1, 1, 5, 5);
}
void fill_a_rectangle() {
    fill_rectangle(1, 1, 5, 5);
}
void clear_the_page() {
    clear_screen(0);
}
void clear_the_viewport() {
    clear_screen(1);
}
void write_a_text() {
    output_text("Hi");
}
void put_an_image() {
    put_image(10, 10, fourColours, putReplace);
}

TEST_F(GraphicsTest, ChangeCountMovesForTheVisualPageOnly) {
    struct Case {
        const char* name;
        void (*draw)();
    };
    // The order matters for one case: the viewport is cleared when the page is already blank. The
    // count must move there too, so it records the act of drawing and not a difference in pixels.
    const Case cases[] = {
        {"line", draw_a_line},          {"rectangle", fill_a_rectangle},
        {"clear page", clear_the_page}, {"clear viewport", clear_the_viewport},
        {"text", write_a_text},         {"image", put_an_image},
    };
    for (const Case& c : cases) {
        // The previous case ended with page 1 active, so page 0, the one being shown, is selected
        // again.
        set_active_page(0);
        uint32_t before = graphics.changeCount;
        c.draw();
        EXPECT_NE(graphics.changeCount, before) << c.name << " on the visual page";

        set_active_page(1);
        before = graphics.changeCount;
        c.draw();
        EXPECT_EQ(graphics.changeCount, before) << c.name << " on the other page";
    }

    uint32_t before = graphics.changeCount;
    // Page 1 is still the active one after the loop, so showing it makes the next line visible and
    // that line must now move the count.
    set_visual_page(1);
    EXPECT_NE(graphics.changeCount, before);
    before = graphics.changeCount;
    draw_a_line(); // page 1 is shown now
    EXPECT_NE(graphics.changeCount, before);
    before = graphics.changeCount;
    set_background_colour(backgroundBlue);
    EXPECT_NE(graphics.changeCount, before);
    before = graphics.changeCount;
    // Entering mode 16 also shows page 0 again, so the set_active_page(1) below selects a page
    // that is not shown.
    set_video_mode(16);
    EXPECT_NE(graphics.changeCount, before);
    before = graphics.changeCount;
    // These calls only prepare later drawing and change nothing on the screen, so the count has to
    // stand still.
    set_colour(3);
    set_active_page(1);
    move_to(4, 4);
    EXPECT_EQ(graphics.changeCount, before);
}

} // namespace
