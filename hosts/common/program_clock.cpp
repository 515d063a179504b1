/*
 * Keeps a program time that equals real time while no simulation runs, and otherwise trails it,
 * stepping from one due time to the next. The state is shared by all callers, and
 * program_clock_wake_us spaces wakes by the time last given to program_clock_woke.
 */
#include "hosts/common/program_clock.h"

#include <algorithm>

#include "model/sim_clock.h"

namespace {

constexpr int64_t maxLagUs = 2 * programWakeIntervalUs;
constexpr int64_t never = INT64_MAX;

int64_t programUs = 0;  // never ahead of real time
int64_t lastWakeUs = 0; // real time at the last wake

} // namespace

int64_t program_clock_us(int64_t realUs) {
    if (!simulationRunning) program_clock_follow(realUs);
    return programUs;
}

void program_clock_follow(int64_t realUs) {
    programUs = std::max(programUs, realUs);
}

bool program_clock_reached(int64_t dueUs, int64_t realUs) {
    if (!simulationRunning || realUs - programUs > maxLagUs) {
        program_clock_follow(realUs);
        return realUs >= dueUs;
    }
    if (dueUs > realUs) return false;
    // Something due at 5000 but noticed at 5300 sees 5000, so small delays do not add up.
    programUs = std::max(programUs, dueUs);
    return true;
}

int64_t program_clock_wake_us(int64_t dueUs) {
    if (!simulationRunning || dueUs == never) return dueUs;
    return std::max(dueUs, lastWakeUs + programWakeIntervalUs);
}

void program_clock_woke(int64_t realUs) {
    lastWakeUs = realUs;
}

void program_clock_reset() {
    programUs = 0;
    lastWakeUs = 0;
}
