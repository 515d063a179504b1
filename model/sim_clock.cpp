#include "model/sim_clock.h"

SimulatedClock simulatedClock = {};
uint8_t simulationRunning = 0;
uint8_t clockSpeed = 0;
int16_t fastMachine = 0;
float baseStep = 0;
int32_t lastClockMs = 0;
int32_t plotAccumulatorMs = 0;
int16_t plotDue = 0;
int32_t pauseStartMs = 0;

namespace {
constexpr int32_t plotTickMs = 1000; // counted milliseconds per plot tick
}

void sim_clock_reset() {
    simulatedClock = SimulatedClock{};
    simulationRunning = 0;
    clockSpeed = 0;
    fastMachine = 0;
    baseStep = 0;
    lastClockMs = 0;
    plotAccumulatorMs = 0;
    plotDue = 0;
    pauseStartMs = 0;
}

int speed_factor() {
    switch (clockSpeed) {
    case 1:
        return 10;
    case 2:
        return fastMachine ? 60 : 20;
    default:
        return 1;
    }
}

double step_length_at(int32_t nowMs) {
    // The clock is 32-bit and may wrap: the difference is taken modulo 2^32.
    const int32_t elapsedMs =
        static_cast<int32_t>(static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(lastClockMs));
    lastClockMs = nowMs;
    plotAccumulatorMs = static_cast<int32_t>(static_cast<uint32_t>(plotAccumulatorMs) +
                                             static_cast<uint32_t>(elapsedMs));
    if (plotAccumulatorMs > plotTickMs) {
        plotDue = 1;
        // The part above one second is dropped, not carried into the next tick.
        plotAccumulatorMs = 0;
    }
    // The step length is fixed by the calibration, whatever time has passed.
    return static_cast<double>(baseStep) * speed_factor();
}

bool advance_sim_clock() {
    const int factor = speed_factor();
    simulatedClock.simSeconds = static_cast<uint8_t>(simulatedClock.simSeconds + factor);
    if (simulatedClock.simSeconds <= 59) return false;
    simulatedClock.simSeconds = static_cast<uint8_t>(simulatedClock.simSeconds - 60);
    simulatedClock.simMinutes = static_cast<uint8_t>(simulatedClock.simMinutes + 1);
    if (simulatedClock.simMinutes == 60) {
        simulatedClock.simMinutes = 0;
        simulatedClock.simHours = static_cast<uint8_t>(simulatedClock.simHours + 1); // 255 to 0
    }
    return true;
}
