// Starting the simulation, the calibration, the paced model step and its failure report.
#pragma once

#include <cstdint>

constexpr int32_t stepPeriodUs = 10000; // every model step stands for this much real time

extern double modelMinutes; // the sum of all step lengths so far

void start_simulation();
uint32_t calibrate_step();
double step_length();
void step_uptake();
void report_calculation_failure();
void simulation_reset(); // forgets the pacing cadence (tests)
