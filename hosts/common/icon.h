// The program's icon, drawn by our own code: bars in the agents' colours on a white base line,
// as on the bar page, on a transparent background. The window, the browser page's favicon and the installed icons all come from it.
#pragma once

#include <cstdint>

constexpr int iconMinSize = 16;
constexpr int iconMaxSize = 256;

// Draws the icon into rgba: sizePx by sizePx RGBA pixels (transparent black around the bars), row by row (sizePx * sizePx * 4
// bytes). Made for sizes from iconMinSize to iconMaxSize; any other positive size is drawn too.
void icon_draw(int sizePx, uint8_t* rgba);
