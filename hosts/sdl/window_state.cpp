/*
 * Writes a window's size, position and full-screen mode as one word of text and reads it back. A
 * 1280 by 720 window at 100, -20 becomes 1280x720+100-20, followed by " full-screen" when that is
 * set.
 */
#include "hosts/sdl/window_state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long largestSide = 16384;

// One decimal number, with a sign where `signed_` is set; moves text past it.
bool take_number(const char*& text, bool signedNumber, long least, long most, int& value) {
    // The first character is checked here because strtol would skip leading spaces and accept a
    // sign on a width.
    if (signedNumber ? (*text != '+' && *text != '-') : (*text < '0' || *text > '9'))
        return false;
    if (signedNumber && (text[1] < '0' || text[1] > '9')) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success.
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || number < least || number > most) return false;
    value = static_cast<int>(number);
    text = end;
    return true;
}

} // namespace

std::string window_state_text(const WindowState& state) {
    char text[96] = {};
    std::snprintf(text, sizeof text, "%dx%d%+d%+d%s", state.width, state.height, state.x, state.y,
                  state.fullScreen ? " full-screen" : "");
    return text;
}

bool parse_window_state(const char* text, WindowState& state) {
    if (!text) return false;
    // Parsed into a local copy, so a bad text leaves the caller's state untouched.
    WindowState read;
    if (!take_number(text, false, 1, largestSide, read.width) || *text++ != 'x' ||
        !take_number(text, false, 1, largestSide, read.height) ||
        !take_number(text, true, -largestSide, largestSide, read.x) ||
        !take_number(text, true, -largestSide, largestSide, read.y))
        return false;
    if (std::strcmp(text, " full-screen") == 0) {
        read.fullScreen = true;
    } else if (*text != '\0') {
        return false;
    }
    state = read;
    return true;
}
