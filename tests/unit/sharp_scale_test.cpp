// Sharp scaling of the page: every page line stays visible and apart at sizes between whole
// multiples and every page pixel can be read back on an even grid, whole multiples are the plain
// nearest-pixel picture, edges are soft by one pixel at most, and redrawing only what a change
// touches gives the same picture as drawing it all.
#include "hosts/common/sharp_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/graphics.h"

namespace {

constexpr uint32_t white = 0xFFFFFF;
constexpr uint32_t black = 0x000000;
const uint32_t greyScale[16] = {black, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, white};

using Page = std::vector<uint8_t>; // screenWidth x screenHeight colour numbers

struct Scaled {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Scaled scale_page(const Page& page, int width, int height, const uint32_t* colours) {
    SharpScale scale;
    set_up_sharp_scale(scale, screenWidth, screenHeight, width, height);
    Scaled out;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height, 0xDEADBEEF);
    sharp_scale_draw(scale, page.data(), screenWidth, colours, out.pixels.data(), width,
                     ScaleArea{0, 0, width, height});
    return out;
}

// One-pixel lines, one every other column (vertical) or every other row (horizontal).
Page line_page(bool vertical) {
    Page page(static_cast<size_t>(screenWidth) * screenHeight, 0);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if ((vertical ? x : y) % 2 == 0) page[static_cast<size_t>(y) * screenWidth + x] = 15;
    return page;
}

// The runs of bright (more than half white) and dark pixels along a line of the picture.
int runs_along(const Scaled& picture, bool alongRow, int at) {
    const int length = alongRow ? picture.width : picture.height;
    int runs = 0;
    bool previousBright = false;
    for (int i = 0; i < length; ++i) {
        const uint32_t pixel = alongRow ? picture.at(i, at) : picture.at(at, i);
        const bool bright = (pixel & 0xFF) > 127;
        if (i == 0 || bright != previousBright) ++runs;
        previousBright = bright;
    }
    return runs;
}

struct Size {
    int width, height;
};
const Size betweenMultiples[] = {{800, 600}, {1000, 750}, {1440, 1080}, {1366, 1024}};

TEST(SharpScale, EveryPageLineStaysVisibleAndApart) {
    const Page columns = line_page(true);
    const Page rows = line_page(false);
    for (const Size size : betweenMultiples) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        // Alternate lit and dark lines: one run per page column (row) means each is seen, and
        // no two neighbours merged into one.
        const Scaled vertical = scale_page(columns, size.width, size.height, greyScale);
        EXPECT_EQ(runs_along(vertical, true, size.height / 2), screenWidth);
        const Scaled horizontal = scale_page(rows, size.width, size.height, greyScale);
        EXPECT_EQ(runs_along(horizontal, false, size.width / 2), screenHeight);
    }
}

// How much of the picture each lit page line takes along a line of it, in target pixels: the
// lines are every fourth page column (row) from offset on, and each stretch between pure black
// pixels belongs to one of them.
std::vector<double> line_weights(const Scaled& picture, bool alongRow, int at) {
    const int length = alongRow ? picture.width : picture.height;
    std::vector<double> weights;
    bool inLine = false;
    for (int i = 0; i < length; ++i) {
        const uint32_t pixel = alongRow ? picture.at(i, at) : picture.at(at, i);
        if (pixel == black) {
            inLine = false;
            continue;
        }
        if (!inLine) weights.push_back(0);
        inLine = true;
        weights.back() += (pixel & 0xFF) / 255.0;
    }
    return weights;
}

TEST(SharpScale, EveryPageColumnTakesItsShareAndEveryRowAtLeastATargetRow) {
    for (const Size size : betweenMultiples) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const double columnWidth = static_cast<double>(size.width) / screenWidth;
        double thinnestRow = 1e9, thickestRow = 0;
        for (int offset = 0; offset < 4; ++offset) {
            Page columns(static_cast<size_t>(screenWidth) * screenHeight, 0);
            Page rows = columns;
            for (int y = 0; y < screenHeight; ++y)
                for (int x = 0; x < screenWidth; ++x) {
                    const size_t i = static_cast<size_t>(y) * screenWidth + x;
                    if (x % 4 == offset) columns[i] = 15;
                    if (y % 4 == offset) rows[i] = 15;
                }
            const std::vector<double> columnWeights = line_weights(
                scale_page(columns, size.width, size.height, greyScale), true, size.height / 2);
            ASSERT_EQ(columnWeights.size(), static_cast<size_t>(screenWidth / 4));
            for (const double weight : columnWeights)
                EXPECT_NEAR(weight, columnWidth, 0.02);
            const std::vector<double> rowWeights = line_weights(
                scale_page(rows, size.width, size.height, greyScale), false, size.width / 2);
            ASSERT_GE(rowWeights.size(), static_cast<size_t>(screenHeight / 4));
            for (const double weight : rowWeights) {
                thinnestRow = std::min(thinnestRow, weight);
                thickestRow = std::max(thickestRow, weight);
            }
        }
        // Rows are enlarged to whole multiples of 480 first, so they differ by one enlarged row
        // at most; none is thinner than a target row.
        const int multiple = std::min(size.width / 640, size.height / 480);
        const double stretch = size.height / (480.0 * multiple);
        EXPECT_GE(thinnestRow, 1.0 - 0.02);
        EXPECT_LE(thickestRow - thinnestRow, stretch + 0.02);
    }
}

TEST(SharpScale, SampledBackAtPagePixelCentresTheTargetGivesThePageBackFrom1280x960Up) {
    // Random black and white: every page pixel must rule the target pixel under its centre on
    // an even grid, as a check that reads the screen back samples it. Below 1280x960 a page row
    // may be a single enlarged row, off the even grid by up to half of one.
    Page page(static_cast<size_t>(screenWidth) * screenHeight, 0);
    uint32_t seed = 99;
    for (uint8_t& pixel : page) {
        seed = seed * 1103515245u + 12345u;
        pixel = (seed >> 16 & 1) ? 15 : 0;
    }
    const Size readBackSizes[] = {{1280, 960}, {1366, 1024}, {1440, 1080}, {1600, 1200}, {2560, 1440}};
    for (const Size size : readBackSizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const Scaled picture = scale_page(page, size.width, size.height, greyScale);
        int wrong = 0;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x) {
                const int tx = static_cast<int>((x + 0.5) * size.width / screenWidth);
                const int ty = static_cast<int>((y + 0.5) * size.height / screenHeight);
                const bool bright = (picture.at(tx, ty) & 0xFF) > 127;
                if (bright != (page[static_cast<size_t>(y) * screenWidth + x] == 15)) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(SharpScale, WholeMultiplesAreThePlainNearestPixelPicture) {
    Page page(static_cast<size_t>(screenWidth) * screenHeight, 0);
    uint32_t seed = 12345;
    for (uint8_t& pixel : page) {
        seed = seed * 1103515245u + 12345u;
        pixel = static_cast<uint8_t>(seed >> 16 & 15);
    }
    uint32_t colours[16] = {};
    for (int c = 0; c < 16; ++c)
        colours[c] = 0x010101u * static_cast<uint32_t>(c * 17);
    for (const int multiple : {1, 2, 3}) {
        const int width = 640 * multiple, height = 480 * multiple;
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        const Scaled picture = scale_page(page, width, height, colours);
        int differences = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Nearest pixel: the page pixel under the centre of the target pixel.
                const int sourceX = (2 * x + 1) * screenWidth / (2 * width);
                const int sourceY = (2 * y + 1) * screenHeight / (2 * height);
                const uint32_t nearest =
                    colours[page[static_cast<size_t>(sourceY) * screenWidth + sourceX]];
                if (picture.at(x, y) != nearest) ++differences;
            }
        EXPECT_EQ(differences, 0);
    }
}

TEST(SharpScale, EdgesAreSoftByOnePixelAtMost) {
    // Stripes 8 pixels wide and 7 rows tall: between two flat stretches at most one pixel is
    // a blend.
    Page page(static_cast<size_t>(screenWidth) * screenHeight, 0);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if ((x / 8 + y / 7) % 2 == 0) page[static_cast<size_t>(y) * screenWidth + x] = 15;
    for (const Size size : betweenMultiples) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const Scaled picture = scale_page(page, size.width, size.height, greyScale);
        int longestBlend = 0;
        for (const bool alongRow : {true, false}) {
            const int length = alongRow ? size.width : size.height;
            const int at = alongRow ? 3 : 4; // inside the first stripe of the other axis
            int blend = 0;
            for (int i = 0; i < length; ++i) {
                const uint32_t pixel = alongRow ? picture.at(i, at) : picture.at(at, i);
                blend = pixel == white || pixel == black ? 0 : blend + 1;
                if (blend > longestBlend) longestBlend = blend;
            }
        }
        EXPECT_LE(longestBlend, 1);
    }
}

TEST(SharpScale, RedrawingWhatAChangeTouchesEqualsDrawingItAll) {
    const Page before = line_page(true);
    struct Change {
        int x1, y1, x2, y2;
    };
    const Change changes[] = {{0, 0, 1, 1}, {639, 349, 640, 350}, {100, 37, 103, 38},
                              {8, 14, 80, 28}, {0, 0, 640, 350}};
    for (const Size size : betweenMultiples)
        for (const Change change : changes) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " change "
                                            << change.x1 << "," << change.y1 << "-" << change.x2
                                            << "," << change.y2);
            Page after = before;
            for (int y = change.y1; y < change.y2; ++y)
                for (int x = change.x1; x < change.x2; ++x)
                    after[static_cast<size_t>(y) * screenWidth + x] ^= 15;
            SharpScale scale;
            set_up_sharp_scale(scale, screenWidth, screenHeight, size.width, size.height);
            Scaled partial = scale_page(before, size.width, size.height, greyScale);
            const ScaleArea area =
                sharp_scale_area(scale, change.x1, change.y1, change.x2, change.y2);
            sharp_scale_draw(scale, after.data(), screenWidth, greyScale, partial.pixels.data(),
                             size.width, area);
            const Scaled whole = scale_page(after, size.width, size.height, greyScale);
            EXPECT_TRUE(partial.pixels == whole.pixels);
        }
}

TEST(SharpScale, SmallerThan640x480IsNearestPixelWithinTheTarget) {
    const Page page = line_page(true);
    const Scaled picture = scale_page(page, 320, 240, greyScale);
    for (const uint32_t pixel : picture.pixels)
        ASSERT_TRUE(pixel == white || pixel == black);
}

} // namespace
