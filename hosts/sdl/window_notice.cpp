/*
 * Keeps one notice and the time it ends, and draws it into the margin beside the page. notice_show
 * also passes the message to the title; a later message replaces the text and starts the time
 * again. The caller supplies the clock, asks when the end is due, and redraws when
 * notice_end_if_due says so.
 */
#include "hosts/sdl/window_notice.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "hosts/common/margin_notice.h"
#include "hosts/sdl/window_title.h"

namespace {

std::string shownNotice;
int64_t noticeEndUs = INT64_MAX;

} // namespace

void notice_show(const char* message, int64_t nowUs) {
    show_title_message(message, nowUs);
    shownNotice = message;
    noticeEndUs = nowUs + titleMessageUs;
}

int64_t notice_end_due_us() {
    return noticeEndUs;
}

// True just once for a notice: the end time goes back to INT64_MAX, which later calls do not
// reach.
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
    // The pitch is in bytes and the pixels are 32-bit words, hence the division by 4.
    draw_margin_notice(notice, static_cast<uint32_t*>(target->pixels), target->pitch / 4,
                       target->w, target->h, colour);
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
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}
