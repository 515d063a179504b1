// The size a window opens at on a display: the largest 4:3 size in steps of 160x120 whose width
// fits the usable width and whose height leaves room for a title bar and a panel, never below
// 640x480 (960x720 on a 1024x768 display, 1280x960 on 1280x1024 and on 1920x1080).
#pragma once

struct WindowSize {
    int width = 0, height = 0;
};

constexpr int windowStepWidth = 160;
constexpr int windowStepHeight = 120;
constexpr int titleBarRoom = 48; // left of the usable height for a title bar and a panel

// usableWidth x usableHeight is the display's room for windows (0 x 0 when it is not known).
WindowSize start_window_size(int usableWidth, int usableHeight);
