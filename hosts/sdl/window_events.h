// What the window host lends to the lesson it plays (hosts/sdl/lesson_window.h): its clock, its
// event pump and its wait, and the sign that the whole window must be drawn again.
#pragma once

#include <cstdint>

int64_t window_now_us();                 // the window's own clock, microseconds from start
void window_pump_events();               // takes the window's events, presents when due
void window_wait_until(int64_t nowUsDeadline); // sleeps until an event, a present or the time
void window_redraw();                    // the band changed: draw everything again
