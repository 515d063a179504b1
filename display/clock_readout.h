// The simulated time and the clock speed label on row 1 of both pages.
#pragma once

#include <cstdint>

// The length of the readout last written: from 100 hours on it is nine characters, and when the
// hours wrap to 0 the ninth cell must be erased.
extern int shownClockLength;

int16_t advance_clock(int16_t& index);
void draw_clock_readout();
void draw_speed_label();
