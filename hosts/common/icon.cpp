#include "hosts/common/icon.h"

#include <algorithm>

#include "display/graphics.h"
#include "display/pages.h"

namespace {

// Four agents' bars, tallest in the middle, in per cent of the room above the base line.
constexpr int barAgents[4] = {1, 2, 3, 5};
constexpr int barHeightPercent[4] = {55, 85, 40, 70};

void fill(uint8_t* rgba, int size, int x1, int y1, int x2, int y2, uint32_t rgb, uint8_t alpha) {
    for (int y = std::max(y1, 0); y < std::min(y2, size); ++y)
        for (int x = std::max(x1, 0); x < std::min(x2, size); ++x) {
            uint8_t* pixel = rgba + (static_cast<size_t>(y) * size + x) * 4;
            pixel[0] = static_cast<uint8_t>(rgb >> 16);
            pixel[1] = static_cast<uint8_t>(rgb >> 8);
            pixel[2] = static_cast<uint8_t>(rgb);
            pixel[3] = alpha;
        }
}

} // namespace

void icon_draw(int sizePx, uint8_t* rgba) {
    if (!rgba || sizePx <= 0) return;
    const int size = sizePx;
    fill(rgba, size, 0, 0, size, size, 0x000000, 0); // transparent: the desktop's own background
    // Whole pixels only, so every size stays crisp: a margin, four bars with gaps between them
    // and a white base line under them, as the bar page draws its axis.
    const int margin = std::max(2, size / 8);
    const int gap = std::max(1, size / 32);
    const int line = std::max(1, size / 32);
    const int baseY = size - margin;
    const int room = baseY - line - margin;
    for (int bar = 0; bar < 4; ++bar) {
        const int left = margin + bar * (size - 2 * margin) / 4 + gap;
        const int right = margin + (bar + 1) * (size - 2 * margin) / 4 - gap;
        const int top = baseY - line - room * barHeightPercent[bar] / 100;
        fill(rgba, size, left, top, right, baseY - line, palette_rgb(agentColour[barAgents[bar]]),
             255);
    }
    fill(rgba, size, margin, baseY - line, size - margin, baseY, palette_rgb(frameColour), 255);
}
