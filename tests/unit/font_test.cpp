// The font: blanks, distinct glyphs for the screen decoder, seamless box drawing, the Unicode
// table, and the digit file drawn from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "display/font.h"

#define MAKE_DIGIT_FILE_NO_MAIN
#include "tools/make_digit_file.cpp"

namespace {

// A glyph is 14 bytes, one per row, and each byte holds the eight pixels of that row.
constexpr int rowsPerGlyph = 14;

bool is_blank(const uint8_t* g) {
    for (int r = 0; r < rowsPerGlyph; ++r)
        if (g[r]) return false;
    return true;
}

bool same(const uint8_t* a, const uint8_t* b) {
    return std::memcmp(a, b, rowsPerGlyph) == 0;
}

// The operator ~ works on an int, so its result is cut back to a byte before comparing: ~0x0F
// becomes 0xF0 and not 0xFFFFFFF0.
bool complement(const uint8_t* a, const uint8_t* b) {
    for (int r = 0; r < rowsPerGlyph; ++r)
        if (static_cast<uint8_t>(~a[r]) != b[r]) return false;
    return true;
}

bool pixel(uint8_t ch, int row, int column) {
    // Bit 7 is the leftmost pixel, so column 0 shifts by 7 and column 7 by 0. A row byte of 0x80
    // therefore has only column 0 set.
    return (font_glyph(ch)[row] >> (7 - column)) & 1;
}

// The block pairs that mirror one another, and the full block against the blanks.
bool allowed_complement(int a, int b) {
    // Ordering the pair lets each combination be listed once. The full block 0xDB is then the
    // smaller code beside 0xFF, but the larger one beside 0x00 and 0x20.
    if (a > b) std::swap(a, b);
    if ((a == 0xDC && b == 0xDF) || (a == 0xDD && b == 0xDE)) return true;
    if (a == 0xDB) return b == 0xFF;
    return b == 0xDB && (a == 0x00 || a == 0x20);
}

TEST(Font, OnlyTheThreeBlanksAreEmpty) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int c = 0; c < 256; ++c) {
        const bool expected = c == 0x00 || c == 0x20 || c == 0xFF;
        EXPECT_EQ(is_blank(font_glyph(static_cast<uint8_t>(c))), expected) << "code " << c;
    }
}

TEST(Font, GlyphsAreDistinctAndNoneIsAnothersInverse) {
    for (int a = 0; a < 256; ++a) {
        const uint8_t* ga = font_glyph(static_cast<uint8_t>(a));
        for (int b = a + 1; b < 256; ++b) {
            const uint8_t* gb = font_glyph(static_cast<uint8_t>(b));
            // Two blanks are equal by design, so only a pair of blanks skips this comparison. One
            // blank against a drawn glyph is still compared.
            if (!is_blank(ga) || !is_blank(gb)) {
                EXPECT_FALSE(same(ga, gb)) << a << " and " << b;
            }
            // A glyph that is another's inverse would look the same as that other one drawn with
            // its colours exchanged, so a decoder could not tell them apart. Only the block pairs,
            // where this cannot be avoided, are let through.
            if (!allowed_complement(a, b)) {
                EXPECT_FALSE(complement(ga, gb)) << a << " inverts " << b;
            }
        }
    }
}

TEST(Font, LettersLeaveTheRightColumnClear) {
    for (int c = 0x21; c < 0x7F; ++c) {
        if (c == '_') continue; // the underscore runs on so underlining is continuous
        for (int r = 0; r < rowsPerGlyph; ++r)
            EXPECT_FALSE(pixel(static_cast<uint8_t>(c), r, 7)) << "code " << c << " row " << r;
    }
}

// Where a box-drawing glyph meets each edge of its cell (none, a single or a double line), and
// how many separate strokes it is drawn with.
enum Arm { none, single, twin };
// One row of the table describes a glyph twice over: the arms are checked against the edge pixels,
// and the pieces against a flood fill of the whole cell.
struct BoxGlyph {
    uint8_t code;
    Arm up, down, left, right;
    int pieces; // separate strokes: a gap at a turn adds one, a stray join removes one
};
// The codes run from 0xB3 to 0xDA without a gap, 40 in all. In 0xB6 the single left arm joins the
// nearer upright and the other upright stands alone, which makes 2 pieces. In 0xCE the four
// corners stay apart, which makes 4.
constexpr BoxGlyph boxGlyphs[] = {
    {0xB3, single, single, none, none, 1},     {0xB4, single, single, single, none, 1},
    {0xB5, single, single, twin, none, 1},     {0xB6, twin, twin, single, none, 2},
    {0xB7, none, twin, single, none, 1},       {0xB8, none, single, twin, none, 1},
    {0xB9, twin, twin, twin, none, 3},         {0xBA, twin, twin, none, none, 2},
    {0xBB, none, twin, twin, none, 2},         {0xBC, twin, none, twin, none, 2},
    {0xBD, twin, none, single, none, 1},       {0xBE, single, none, twin, none, 1},
    {0xBF, none, single, single, none, 1},     {0xC0, single, none, none, single, 1},
    {0xC1, single, none, single, single, 1},   {0xC2, none, single, single, single, 1},
    {0xC3, single, single, none, single, 1},   {0xC4, none, none, single, single, 1},
    {0xC5, single, single, single, single, 1}, {0xC6, single, single, none, twin, 1},
    {0xC7, twin, twin, none, single, 2},       {0xC8, twin, none, none, twin, 2},
    {0xC9, none, twin, none, twin, 2},         {0xCA, twin, none, twin, twin, 3},
    {0xCB, none, twin, twin, twin, 3},         {0xCC, twin, twin, none, twin, 3},
    {0xCD, none, none, twin, twin, 2},         {0xCE, twin, twin, twin, twin, 4},
    {0xCF, single, none, twin, twin, 2},       {0xD0, twin, none, single, single, 1},
    {0xD1, none, single, twin, twin, 2},       {0xD2, none, twin, single, single, 1},
    {0xD3, twin, none, none, single, 1},       {0xD4, single, none, none, twin, 1},
    {0xD5, none, single, none, twin, 1},       {0xD6, none, twin, none, single, 1},
    {0xD7, twin, twin, single, single, 1},     {0xD8, single, single, twin, twin, 1},
    {0xD9, single, none, single, none, 1},     {0xDA, none, single, none, single, 1},
};

// The edge pixels a line of this kind sets: columns at the top and bottom, rows at the sides.
std::string expected_edge(Arm arm, int length, int singleAt, int twinA, int twinB) {
    // With length 8 and positions 3, 2 and 4, a single line gives "...#....", a double line
    // "..#.#..." and no line eight dots.
    std::string edge(length, '.');
    if (arm == single) edge[singleAt] = '#';
    if (arm == twin) edge[twinA] = edge[twinB] = '#';
    return edge;
}

TEST(Font, BoxDrawingMeetsEveryEdgeWhereItsNeighboursDo) {
    for (const BoxGlyph& box : boxGlyphs) {
        // The strings hold the outermost rows and columns of the cell. Comparing whole edges also
        // catches a pixel that is set where no line should be, and a failure prints both patterns.
        std::string top(8, '.'), bottom(8, '.'), left(14, '.'), right(14, '.');
        for (int c = 0; c < 8; ++c) {
            top[c] = pixel(box.code, 0, c) ? '#' : '.';
            bottom[c] = pixel(box.code, 13, c) ? '#' : '.';
        }
        for (int r = 0; r < 14; ++r) {
            left[r] = pixel(box.code, r, 0) ? '#' : '.';
            right[r] = pixel(box.code, r, 7) ? '#' : '.';
        }
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int(box.code));
        // The same positions serve top and bottom, and likewise left and right, so two cells that
        // share an edge meet without a step.
        EXPECT_EQ(top, expected_edge(box.up, 8, 3, 2, 4));
        EXPECT_EQ(bottom, expected_edge(box.down, 8, 3, 2, 4));
        EXPECT_EQ(left, expected_edge(box.left, 14, 6, 5, 7));
        EXPECT_EQ(right, expected_edge(box.right, 14, 6, 5, 7));
    }
}

// Strokes of a glyph: groups of set pixels joined through their sides.
int count_pieces(uint8_t ch) {
    // A pixel not yet seen starts a new piece, and the fill then marks all that is connected to
    // it. Later pixels of the same piece are skipped, so the number of starts is the number of
    // pieces.
    bool seen[14][8] = {};
    int pieces = 0;
    for (int r0 = 0; r0 < 14; ++r0) {
        for (int c0 = 0; c0 < 8; ++c0) {
            if (seen[r0][c0] || !pixel(ch, r0, c0)) continue;
            ++pieces;
            // Each pixel is marked as seen when it is pushed, so it is pushed at most once and 14
            // * 8 entries are enough.
            int stack[14 * 8][2] = {};
            int depth = 0;
            stack[depth][0] = r0, stack[depth][1] = c0, ++depth;
            seen[r0][c0] = true;
            while (depth > 0) {
                --depth;
                const int r = stack[depth][0], c = stack[depth][1];
                // Only the four side neighbours are followed. Pixels that touch just at a corner
                // count as separate pieces.
                const int next[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
                for (const auto& n : next) {
                    // The bounds are tested first, because the next line uses the position as an
                    // index.
                    if (n[0] < 0 || n[0] > 13 || n[1] < 0 || n[1] > 7) continue;
                    if (seen[n[0]][n[1]] || !pixel(ch, n[0], n[1])) continue;
                    seen[n[0]][n[1]] = true;
                    stack[depth][0] = n[0], stack[depth][1] = n[1], ++depth;
                }
            }
        }
    }
    return pieces;
}

TEST(Font, BoxDrawingTurnsCloseWithoutStrayJoins) {
    for (const BoxGlyph& box : boxGlyphs)
        EXPECT_EQ(count_pieces(box.code), box.pieces) << "code 0x" << std::hex << int(box.code);
}

TEST(Font, ShadesRepeatEveryTwoRowsSoStackedCellsContinue) {
    for (uint8_t shade : {0xB0, 0xB1, 0xB2}) {
        const uint8_t* g = font_glyph(shade);
        // Starting at row 2 compares each row with the one two above. As 14 is even, row 0 of the
        // cell below also continues the pattern after row 13.
        for (int r = 2; r < 14; ++r)
            EXPECT_EQ(g[r], g[r - 2]) << int(shade);
    }
}

TEST(Font, BlocksCoverTheirHalves) {
    struct Block {
        uint8_t code;
        uint8_t rowBits[2]; // rows 0..6, rows 7..13
    };
    const Block blocks[] = {
        {0xDB, {0xFF, 0xFF}}, {0xDC, {0x00, 0xFF}}, {0xDD, {0xF0, 0xF0}},
        {0xDE, {0x0F, 0x0F}}, {0xDF, {0xFF, 0x00}},
    };
    for (const Block& b : blocks) {
        // Dividing the row by 7 picks the half: rows 0 to 6 give 0, rows 7 to 13 give 1.
        for (int r = 0; r < 14; ++r)
            EXPECT_EQ(font_glyph(b.code)[r], b.rowBits[r / 7]) << r;
    }
}

TEST(Font, UnicodeTable) {
    const struct {
        uint8_t code;
        uint32_t unicode;
    } cases[] = {
        {0x00, 0x20},   {0x01, 0x263A}, {0x03, 0x2665}, {0x04, 0x2666}, {0x05, 0x2663},
        {0x06, 0x2660}, {0x11, 0x25C4}, {0x18, 0x2191}, {0x19, 0x2193}, {0x1A, 0x2192},
        {0x1B, 0x2190}, {0x20, 0x20},   {0x41, 'A'},    {0x7E, '~'},    {0x7F, 0x2302},
        {0x80, 0xC7},   {0x9E, 0x20A7}, {0xA8, 0xBF},   {0xB0, 0x2591}, {0xBA, 0x2551},
        {0xC9, 0x2554}, {0xD9, 0x2518}, {0xDB, 0x2588}, {0xE1, 0xDF},   {0xE6, 0xB5},
        {0xFB, 0x221A}, {0xFE, 0x25A0}, {0xFF, 0x20},
    };
    // The codes 0x00 and 0xFF both map to a plain space, in line with their empty glyphs.
    for (const auto& c : cases)
        EXPECT_EQ(cp437_to_unicode(c.code), c.unicode) << "code " << int(c.code);
}

TEST(DigitFileTool, HoldsTenImagesOfTheFontDigits) {
    const std::string path = testing::TempDir() + "font_test_digits.tst";
    ASSERT_TRUE(write_digit_file(path.c_str()));
    // The buffer is larger than the expected 600 bytes, so a file that is too long reads as more
    // than 600 and fails the length check.
    uint8_t bytes[700] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const size_t length = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // The file is removed before its contents are checked, so a failed check does not leave it
    // behind.
    std::remove(path.c_str());
    ASSERT_EQ(length, 600u);
    for (int d = 0; d < 10; ++d) {
        // An image takes 60 bytes: 4 of header and 14 rows of 4 plane bytes. The digit 3 thus
        // starts at byte 180, and its header gives width 8 and height 14, low byte first.
        const uint8_t* image = bytes + 60 * d;
        EXPECT_EQ(image[0], 8);
        EXPECT_EQ(image[1], 0);
        EXPECT_EQ(image[2], 14);
        EXPECT_EQ(image[3], 0);
        // Colour 15 on 0: every plane of a row holds the glyph row.
        for (int r = 0; r < 14; ++r)
            for (int plane = 0; plane < 4; ++plane)
                ASSERT_EQ(image[4 + 4 * r + plane], font_glyph('0' + d)[r]) << d << " " << r;
    }
}

TEST(DigitFileTool, ReportsAPathItCannotCreate) {
    // The capture keeps the expected message out of the test output. Reading it back below also
    // ends the capture.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write_digit_file("/nonexistent-directory/test.tst"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot create"), std::string::npos);
}

} // namespace
