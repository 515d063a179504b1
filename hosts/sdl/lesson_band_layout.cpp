#include "hosts/sdl/lesson_band_layout.h"

#include <algorithm>
#include <cmath>

#include "display/graphics.h"

namespace {

constexpr int bandRows = lessonBandTextLines + 1; // the text, then the buttons

} // namespace

LessonBandLayout lesson_band_layout(int outputWidth, int outputHeight) {
    // A line of at least 1/40 of the height, as wide as the widest line allows, never below the
    // font's own size.
    const double byHeight = std::ceil(outputHeight / 40.0) / cellHeight;
    const double byWidth = outputWidth / static_cast<double>(lessonBandColumns * cellWidth);
    const double scale = std::max(1.0, std::min(byHeight, byWidth));
    LessonBandLayout layout;
    layout.lineHeight = static_cast<int>(std::ceil(scale * cellHeight));
    layout.cellWidth = static_cast<int>(std::floor(scale * cellWidth));
    layout.height = layout.lineHeight * bandRows + layout.lineHeight / 2;
    return layout;
}
