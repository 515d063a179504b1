// encode_png writes pictures of few colours with a palette at the smallest bit depth and others
// as RGB; read back, every one gives exactly the RGB it was made from.
#include <gtest/gtest.h>

#include <cstdint>
#include <png.h>
#include <vector>

#include "hosts/common/png_encode.h"

namespace {

struct Decoded {
    int width = 0, height = 0, bitDepth = 0, colourType = -1;
    std::vector<uint8_t> rgb;
};

// The header's depth and colour type, and the pixels as RGB, through libpng's reader.
bool decode(const std::vector<uint8_t>& png, Decoded& out) {
    if (png.size() < 29) return false;
    out.bitDepth = png[24];
    out.colourType = png[25];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    const bool done = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return done;
}

// width x height pixels cycling through `colours` distinct colours, in runs of `run` pixels.
std::vector<uint8_t> picture(int width, int height, int colours, int run) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < width * height; ++i) {
        const int c = i / run % colours;
        rgb.push_back(static_cast<uint8_t>(c * 37));
        rgb.push_back(static_cast<uint8_t>(c >> 3));
        rgb.push_back(static_cast<uint8_t>(255 - c % 8));
    }
    return rgb;
}

TEST(PngEncode, RoundTripsAtTheSmallestDepthForItsColours) {
    struct Case {
        int width, height, colours, run, bitDepth, colourType;
    };
    const Case cases[] = {
        {1, 1, 1, 1, 1, PNG_COLOR_TYPE_PALETTE}, // a single pixel
        {9, 3, 2, 1, 1, PNG_COLOR_TYPE_PALETTE}, // rows that end inside a byte
        {7, 5, 4, 3, 2, PNG_COLOR_TYPE_PALETTE},
        {13, 11, 16, 2, 4, PNG_COLOR_TYPE_PALETTE}, // the page's sixteen colours
        {64, 9, 17, 1, 8, PNG_COLOR_TYPE_PALETTE},
        {64, 16, 256, 1, 8, PNG_COLOR_TYPE_PALETTE}, // every palette entry taken
        {64, 17, 257, 1, 8, PNG_COLOR_TYPE_RGB},     // one colour too many for a palette
        {1280, 960, 5, 640, 4, PNG_COLOR_TYPE_PALETTE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << ", " << c.colours << " colours");
        const std::vector<uint8_t> rgb = picture(c.width, c.height, c.colours, c.run);
        std::vector<uint8_t> png;
        ASSERT_TRUE(encode_png(rgb.data(), c.width, c.height, png));
        Decoded decoded;
        ASSERT_TRUE(decode(png, decoded));
        EXPECT_EQ(decoded.width, c.width);
        EXPECT_EQ(decoded.height, c.height);
        EXPECT_EQ(decoded.bitDepth, c.bitDepth);
        EXPECT_EQ(decoded.colourType, c.colourType);
        EXPECT_EQ(decoded.rgb, rgb);
    }
}

TEST(PngEncode, RefusesAnEmptyPicture) {
    std::vector<uint8_t> png{1, 2, 3};
    const uint8_t rgb[3] = {};
    EXPECT_FALSE(encode_png(rgb, 0, 1, png));
    EXPECT_FALSE(encode_png(rgb, 1, 0, png));
    EXPECT_TRUE(png.empty());
}

} // namespace
