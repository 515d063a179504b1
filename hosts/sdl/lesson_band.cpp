/*
 * Paints the lesson's band into a 32-bit surface and tells which button lies under a point.
 * Drawing and hit testing take their positions from the same button table and the same row
 * arithmetic, so a click matches what is on screen as long as both get the same layout and output
 * height. The band's ground is filled first, then text is laid over it glyph by glyph, scaled from
 * the font's cell to the layout's. No state is held here.
 */
#include "hosts/sdl/lesson_band.h"

#include <algorithm>
#include <cmath>

#include "display/font.h"
#include "display/graphics.h"

namespace {

constexpr uint32_t buttonRgb = 0xFFFF55;          // the EGA's yellow
constexpr uint32_t disabledRgb = 0x555555;        // dark grey
constexpr uint32_t statusRgb = 0xAAAAAA;          // light grey
constexpr uint32_t bandRgb = 0x0000AA;            // the band's blue ground

struct ButtonPlace {
    LessonButton button;
    const char* label;
    int column; // of the label's first character
};

// Two blank columns follow each label: Back fills columns 2 to 15, Next 18 to 32, Stop 35 to 47,
// and the status starts at 50. A longer label means moving what stands to its right.
constexpr ButtonPlace buttons[] = {
    {LessonButton::back, "[ Back: PgUp ]", 2},
    {LessonButton::next, "[ Next: Space ]", 18},
    {LessonButton::stop, "[ Stop: End ]", 35},
};
constexpr int statusColumn = 50;

int band_top(const LessonBandLayout& layout, int outputHeight) {
    return outputHeight - layout.height;
}

int row_top(const LessonBandLayout& layout, int outputHeight, int row) {
    // The quarter line above the first row is half of the spare half line in layout.height. With
    // 28-pixel lines the band is 210 high and row 6, the buttons, starts 175 below its top.
    return band_top(layout, outputHeight) + layout.lineHeight / 4 + row * layout.lineHeight;
}

void draw_text(SDL_Surface* target, const LessonBandLayout& layout, int x0, int y0,
               const std::string& text, uint32_t rgb) {
    const uint32_t ink = SDL_MapRGB(target->format, static_cast<uint8_t>(rgb >> 16),
                                    static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* glyph = font_glyph(static_cast<uint8_t>(text[i]));
        const int left = x0 + static_cast<int>(i) * layout.cellWidth;
        for (int y = 0; y < layout.lineHeight; ++y) {
            const int py = y0 + y;
            if (py < 0 || py >= target->h) continue;
            // Scales by nearest row: y stays below lineHeight, so the index stays below
            // cellHeight. At double size each glyph row is drawn twice.
            const uint8_t bits = glyph[y * cellHeight / layout.lineHeight];
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                    static_cast<size_t>(py) * target->pitch);
            for (int x = 0; x < layout.cellWidth; ++x) {
                const int px = left + x;
                if (px < 0 || px >= target->w) continue;
                // Bit 0x80 is the leftmost pixel. Clear bits write nothing, which lets the ground
                // show through.
                if (bits & (0x80 >> (x * cellWidth / layout.cellWidth))) row[px] = ink;
            }
        }
    }
}

} // namespace

void draw_lesson_band(const LessonBand& band, const LessonBandLayout& layout, SDL_Surface* target) {
    SDL_Rect area{0, band_top(layout, target->h), target->w, layout.height};
    SDL_FillRect(target, &area,
                 SDL_MapRGB(target->format, static_cast<uint8_t>(bandRgb >> 16),
                            static_cast<uint8_t>(bandRgb >> 8), static_cast<uint8_t>(bandRgb)));
    const int left = layout.cellWidth * 2;
    // Lines past lessonBandTextLines are dropped, since the next row belongs to the buttons.
    for (size_t i = 0; i < band.lines.size() && i < static_cast<size_t>(lessonBandTextLines); ++i)
        draw_text(target, layout, left, row_top(layout, target->h, static_cast<int>(i)),
                  band.lines[i].text, band.lines[i].rgb);
    const int buttonsTop = row_top(layout, target->h, lessonBandTextLines);
    for (const ButtonPlace& place : buttons) {
        const bool enabled = place.button != LessonButton::next || band.nextEnabled;
        draw_text(target, layout, place.column * layout.cellWidth, buttonsTop, place.label,
                  enabled ? buttonRgb : disabledRgb);
    }
    draw_text(target, layout, statusColumn * layout.cellWidth, buttonsTop, band.status, statusRgb);
}

// Takes no account of whether Next is greyed, so the caller has to check that before acting on it.
LessonButton lesson_band_button_at(const LessonBandLayout& layout, int outputHeight, int x, int y) {
    const int top = row_top(layout, outputHeight, lessonBandTextLines);
    if (y < top || y >= top + layout.lineHeight) return LessonButton::none;
    for (const ButtonPlace& place : buttons) {
        const int x0 = place.column * layout.cellWidth;
        const int x1 = x0 + static_cast<int>(std::char_traits<char>::length(place.label)) *
                                layout.cellWidth;
        // With 16-pixel cells Back answers for x from 32 to 255, and the gap from 256 to 287 gives
        // none.
        if (x >= x0 && x < x1) return place.button;
    }
    return LessonButton::none;
}
