// The simulation clock's state: running flag, speed, calibrated step, plot-tick accounting and
// the simulated hours, minutes and seconds.
#pragma once

#include <cstdint>

struct SimulatedClock {
    uint8_t simHours = 0;
    uint8_t simMinutes = 0;
    uint8_t simSeconds = 0;
};
extern SimulatedClock simulatedClock;

extern uint8_t simulationRunning;
extern uint8_t clockSpeed;       // 0 real time, 1 ten times, 2 twenty or sixty times
extern int16_t fastMachine;      // set once at start-up
extern float baseStep;           // simulated minutes per step at real-time speed
extern int32_t lastClockMs;
extern int32_t plotAccumulatorMs;
extern int16_t plotDue;
extern int32_t pauseStartMs;

void sim_clock_reset(); // program-start values (tests)
int speed_factor();     // 1, 10, 20 or 60; 1 for a clockSpeed outside 0..2
// The plot-tick accounting of one step at millisecond reading nowMs; returns the step length
// in minutes.
double step_length_at(int32_t nowMs);
// Adds the speed factor in seconds to the simulated clock; true when a minute was carried.
bool advance_sim_clock();
