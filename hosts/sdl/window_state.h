// The window as it was, handed to the program that Re-start runs in place of this one: its size
// and place as a window, and whether it was full screen. It travels in the environment variable
// VAPORA_WINDOW as "WxH+X+Y" or "WxH+X+Y full-screen" (X and Y may be negative: "-8"); a value
// of any other form is ignored, and the variable is removed at once, so it reaches no other
// program.
#pragma once

#include <string>

constexpr const char* windowStateVariable = "VAPORA_WINDOW";

struct WindowState {
    int width = 0, height = 0; // 0: no remembered window
    int x = 0, y = 0;
    bool fullScreen = false;
};

std::string window_state_text(const WindowState& state);

// false, and state unchanged, for a text of any other form or out of range.
bool parse_window_state(const char* text, WindowState& state);
