// The simulated time and the clock speed label on row 1 of both pages.
#pragma once

#include <cstdint>

int16_t advance_clock(int16_t& index);
void draw_clock_readout();
void draw_speed_label();
