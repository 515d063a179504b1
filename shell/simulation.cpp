#include "shell/simulation.h"

#include "body/body_choice.h"
#include "display/clock_readout.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "menus/key_values.h"
#include "menus/popup.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "platform/platform.h"
#include "shell/body_run.h"

double modelMinutes = 0;

namespace {

constexpr int calibrationTicks = 20;      // the steps are counted over this many tick periods
constexpr double ticksPerMinute = 1092.0; // 18.2 timer ticks a second

// The absolute cadence of the paced steps: when the next one is due.
bool cadenceStarted = false;
int64_t stepDueUs = 0;

bool calibrating = false; // the calibration's steps are one base period each

int64_t step_period_us() {
    return calibrating ? basePeriodUs : basePeriodUs * step_periods();
}

// Sleeps until the next step is due. A step is due one period after the previous one was due,
// so waits do not drift; a cadence more than one period behind (after a menu or a plot) starts
// again from now instead of running the missed steps back to back.
void wait_for_step_due() {
    const int64_t nowUs = clock_us();
    if (!cadenceStarted || nowUs - stepDueUs > step_period_us()) {
        stepDueUs = nowUs;
        cadenceStarted = true;
        return;
    }
    if (nowUs < stepDueUs) sleep_until_us(stepDueUs);
}

} // namespace

int step_periods() {
    switch (clockSpeed) {
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 20;
    }
}

int64_t next_step_due_us() {
    return cadenceStarted ? stepDueUs : clock_us();
}

void simulation_reset() {
    cadenceStarted = false;
    calibrating = false;
    stepDueUs = 0;
    modelMinutes = 0;
}

void start_simulation() {
    if (bodyModelChosen) body_run_start();
    compute_mac_scales();
    apply_size_factor();
    compute_time_constants();
    console_discard_pending();
    simulationRunning = 1;
    lastClockMs = clock_ms();
    calibrate_step();
    // The calibration's own duration does not count as elapsed time.
    lastClockMs = clock_ms();
    draw_clock_readout();
}

uint32_t calibrate_step() {
    // Start counting at a tick boundary. Waiting for "at least two ticks on" rather than for
    // exactly t0 + 2 keeps a sleep that overran a whole tick from waiting for the count to wrap.
    const uint16_t t0 = bios_tick_count();
    uint16_t ticks = t0;
    while (static_cast<uint16_t>(ticks - t0) < 2) {
        sleep_until_us(clock_us() + 250); // fine steps: counting begins close to the boundary
        ticks = bios_tick_count();
    }
    const uint16_t startTicks = ticks;

    // Count the paced steps that begin within exactly 20 tick periods. The tick count is read
    // once the step is due, so a step that would begin after the last period is not counted.
    calibrating = true;
    uint32_t steps = 0;
    for (;;) {
        wait_for_step_due();
        const uint16_t passed = static_cast<uint16_t>(bios_tick_count() - startTicks);
        if (steps > 0 && passed >= calibrationTicks) break;
        step_uptake();
        ++steps;
    }
    calibrating = false;
    baseStep = static_cast<float>(calibrationTicks / (ticksPerMinute * static_cast<double>(steps)));
    return steps;
}

double step_length() {
    // baseStep is the real duration of one base period; a step stands for step_periods() of them.
    return step_length_at(clock_ms()) * step_periods();
}

void step_uptake() {
    wait_for_step_due();
    stepDueUs += step_period_us();
    const double stepMinutes = step_length();
    const float dt = static_cast<float>(stepMinutes);
    const float boost = n2o_boost();
    if (bodyModelChosen)
        body_run_step(stepMinutes);
    else if (!advance_uptake(dt, boost))
        report_calculation_failure();
    modelMinutes += stepMinutes;
}

void report_calculation_failure() {
    // The messages go to the page on view, whichever page the last drawing left active.
    const int drawingPage = graphics.activePage;
    set_active_page(visualPage);
    console_discard_pending();
    message_box("Can not use current parameters");
    console_discard_pending();
    message_box("Unable to continue calculations");
    set_active_page(drawingPage);
    // The key dispatcher opens the exit menu next, and again after every close of it.
    console_push_back(menuKeyExit);
    calculationFailed = 1;
}
