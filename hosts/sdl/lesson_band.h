// The lesson's band below the page in the window: the caption or the question with its answers,
// and the Back, Next and Stop buttons, in the program's font scaled to be read from the back of
// a room (a line is at least 1/40 of the window's height where the width allows). The page
// keeps its 4:3 picture in the space above, so the band never covers it.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/lesson_host.h"
#include "hosts/sdl/lesson_band_layout.h"

enum class LessonButton { none, back, next, stop };

// Draws band at the bottom of target, a locked surface of 4 bytes a pixel.
void draw_lesson_band(const LessonBand& band, const LessonBandLayout& layout, SDL_Surface* target);
// The button at output pixel (x, y), if any.
LessonButton lesson_band_button_at(const LessonBandLayout& layout, int outputHeight, int x, int y);
