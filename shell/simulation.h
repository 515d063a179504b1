// Starting the simulation, the calibration, the paced model step and its failure report.
#pragma once

#include <cstdint>

// Every model step stands for a whole number of base periods of real time: a step of
// single-precision state must be long enough to change the slowest compartments at real time,
// and short enough for the explicit method at the fastest speeds. 220 base periods fill the
// calibration's 20 tick periods (1098.5 ms) with room on both sides, and 200 of them make a
// little more than the 1000 ms of a plot tick.
constexpr int64_t basePeriodUs = 5006;
int step_periods(); // base periods per step at the current clock speed: 20, 2, 1 or 1

extern double modelMinutes; // the sum of all step lengths so far

void start_simulation();
uint32_t calibrate_step();
int64_t next_step_due_us(); // when the next paced step is due
double step_length();
void step_uptake();
void report_calculation_failure();
void simulation_reset(); // forgets the pacing cadence (tests)
