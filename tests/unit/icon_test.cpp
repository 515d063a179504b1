// The icon at every size it is made for: bars in the agents' colours and a white base line,
// opaque, on a transparent background, drawn inside its own square and nowhere else.
#include "hosts/common/icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "display/graphics.h"
#include "display/pages.h"

namespace {

uint32_t rgb_at(const std::vector<uint8_t>& rgba, int size, int x, int y) {
    const uint8_t* pixel = &rgba[(static_cast<size_t>(y) * size + x) * 4];
    return static_cast<uint32_t>(pixel[0]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[2];
}

TEST(Icon, OpaqueBarsInAgentColoursOnTransparencyAtEverySize) {
    constexpr uint8_t guard = 0xA5;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const size_t bytes = static_cast<size_t>(size) * size * 4;
        std::vector<uint8_t> rgba(bytes + 64, guard);
        icon_draw(size, rgba.data());
        for (size_t i = bytes; i < rgba.size(); ++i)
            ASSERT_EQ(rgba[i], guard) << "written past the icon";
        std::set<uint32_t> colours;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const uint8_t alpha = rgba[(static_cast<size_t>(y) * size + x) * 4 + 3];
                const uint32_t rgb = rgb_at(rgba, size, x, y);
                // Fully transparent (and black) or fully opaque, nothing between.
                ASSERT_TRUE((alpha == 0 && rgb == 0) || (alpha == 255 && rgb != 0)) << x << "," << y;
                colours.insert(rgb);
            }
        EXPECT_EQ(rgba[3], 0) << "the corner is transparent";
        EXPECT_EQ(rgba[(static_cast<size_t>(size) - 1) * 4 + 3], 0);
        // Transparency, the white base line and at least three agents' colours; nothing else.
        int agentColours = 0;
        for (int agent = 1; agent <= 8; ++agent)
            if (colours.count(palette_rgb(agentColour[agent]))) ++agentColours;
        EXPECT_GE(agentColours, 3);
        EXPECT_EQ(colours.size(), static_cast<size_t>(agentColours) + 2);
    }
}

} // namespace
