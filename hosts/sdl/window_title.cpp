/*
 * Swaps the attached window's title for a message and sets a deadline, which the caller must poll
 * to get the usual title back.
 */
#include "hosts/sdl/window_title.h"

#include <cstdio>

#include "body/body_choice.h"

namespace {

SDL_Window* titledWindow = nullptr;
int64_t restoreDueUs = INT64_MAX;

} // namespace

const char* window_title() {
    return bodyModelChosen ? bodyWindowTitle : windowTitle;
}

void title_attach(SDL_Window* window) {
    titledWindow = window;
    restoreDueUs = INT64_MAX;
    if (window) SDL_SetWindowTitle(window, window_title());
}

void show_title_message(const char* message, int64_t nowUs) {
    if (!titledWindow) return;
    // A message too long for the buffer is cut short, still terminated.
    char title[256] = {};
    std::snprintf(title, sizeof title, "vapora - %s", message);
    SDL_SetWindowTitle(titledWindow, title);
    // A newer message replaces the deadline, so it gets its full time.
    restoreDueUs = nowUs + titleMessageUs;
}

int64_t title_restore_due_us() {
    return restoreDueUs;
}

void restore_title_if_due(int64_t nowUs) {
    if (nowUs < restoreDueUs) return;
    restoreDueUs = INT64_MAX;
    if (titledWindow) SDL_SetWindowTitle(titledWindow, window_title());
}
