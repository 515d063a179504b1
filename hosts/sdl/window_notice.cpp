#include "hosts/sdl/window_notice.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "display/font.h"
#include "display/graphics.h"
#include "hosts/common/margin_notice.h"
#include "hosts/sdl/window_title.h"

namespace {

std::string shownNotice;
int64_t noticeEndUs = INT64_MAX;

void draw_glyph(SDL_Surface* target, int x, int y, int scale, uint8_t ch, uint32_t colour) {
    const uint8_t* glyph = font_glyph(ch);
    const int pitch = target->pitch / 4;
    uint32_t* pixels = static_cast<uint32_t*>(target->pixels);
    for (int row = 0; row < cellHeight; ++row)
        for (int column = 0; column < cellWidth; ++column) {
            if (!(glyph[row] & (0x80 >> column))) continue;
            for (int dy = 0; dy < scale; ++dy) {
                const int py = y + row * scale + dy;
                if (py < 0 || py >= target->h) continue;
                for (int dx = 0; dx < scale; ++dx) {
                    const int px = x + column * scale + dx;
                    if (px >= 0 && px < target->w) pixels[py * pitch + px] = colour;
                }
            }
        }
}

} // namespace

void notice_show(const char* message, int64_t nowUs) {
    show_title_message(message, nowUs);
    shownNotice = message;
    noticeEndUs = nowUs + titleMessageUs;
}

int64_t notice_end_due_us() {
    return noticeEndUs;
}

bool notice_end_if_due(int64_t nowUs) {
    if (nowUs < noticeEndUs) return false;
    noticeEndUs = INT64_MAX;
    shownNotice.clear();
    return true;
}

void notice_draw(SDL_Surface* target, const SDL_Rect& view, uint32_t colour) {
    if (shownNotice.empty() || target->format->BytesPerPixel != 4) return;
    int marginWidth = 0, marginHeight = 0;
    notice_margin(target->w, target->h, view.x, view.y, view.w, view.h, marginWidth,
                  marginHeight);
    const MarginNotice notice = lay_out_notice(marginWidth, marginHeight, shownNotice);
    if (notice.scale == 0) return; // no margin wide enough: the title alone says it
    for (size_t line = 0; line < notice.lines.size(); ++line) {
        const int y = notice.y + static_cast<int>(line) * cellHeight * notice.scale;
        const std::string& text = notice.lines[line];
        for (size_t i = 0; i < text.size(); ++i)
            draw_glyph(target, notice.x + static_cast<int>(i) * cellWidth * notice.scale, y,
                       notice.scale, static_cast<uint8_t>(text[i]), colour);
    }
}

std::string save_failure_reason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "disk full";
    case EACCES:
    case EPERM:
        return "no permission to write here";
    case EROFS:
        return "read-only disk";
    default:
        break;
    }
    std::string reason = std::strerror(error);
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}
