// The simulation clock and the shell's model step: speed factors, plot-tick accounting, the
// simulated clock, the calibration, the paced steps, the start and the failure report.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/graphics.h"
#include "display/pages.h"
#include "menus/popup.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "platform/platform.h"
#include "shell/simulation.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_host.h"

namespace {

class SimulationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_program_state();
        init_n2o_decay_rate();
        // What the start computes before any step runs.
        compute_mac_scales();
        apply_size_factor();
        compute_time_constants();
    }
};

// ---- speed, step length and plot ticks -------------------------------------------------------

TEST_F(SimulationTest, SpeedFactorFollowsClockSpeedAndTheFastMachine) {
    const struct {
        uint8_t speed;
        int16_t fast;
        int factor;
    } cases[] = {{0, 0, 1},  {0, 1, 1},  {1, 0, 10}, {1, 1, 10},
                 {2, 0, 20}, {2, 1, 60}, {3, 0, 1},  {255, 1, 1}};
    for (const auto& c : cases) {
        clockSpeed = c.speed;
        fastMachine = c.fast;
        baseStep = 20.0f / (1092 * 40);
        EXPECT_EQ(speed_factor(), c.factor) << int{c.speed} << " " << c.fast;
        EXPECT_EQ(step_length_at(0), static_cast<double>(baseStep) * c.factor);
    }
}

TEST_F(SimulationTest, PlotTickNeedsMoreThanOneSecondAndDropsTheExcess) {
    const struct {
        int32_t lastMs, accumulatedMs, nowMs;
        int16_t plotDue;
        int32_t accumulatedAfterMs;
    } cases[] = {
        {0, 0, 1000, 0, 1000},
        {0, 1000, 1, 1, 0},
        {0, 0, 1001, 1, 0},
        {0, 0, 1500, 1, 0},
        {500, 400, 1100, 0, 1000},
        // Paused time moved the last reading forward, past the clock: counted time goes back.
        {61000, 900, 60990, 0, 890},
        {2147483647 - 10, 0, -2147483647 - 1 + 10, 0, 21}, // the 32-bit clock wraps
    };
    for (const auto& c : cases) {
        plotDue = 0;
        lastClockMs = c.lastMs;
        plotAccumulatorMs = c.accumulatedMs;
        step_length_at(c.nowMs);
        EXPECT_EQ(plotDue, c.plotDue) << c.lastMs << " " << c.accumulatedMs << " " << c.nowMs;
        EXPECT_EQ(plotAccumulatorMs, c.accumulatedAfterMs) << c.nowMs;
        EXPECT_EQ(lastClockMs, c.nowMs);
    }
}

TEST_F(SimulationTest, StepLengthDoesNotDependOnElapsedTime) {
    baseStep = 0.001f;
    clockSpeed = 1;
    // At X10 a step stands for two base periods.
    testHost.nowUs = 5000;
    EXPECT_EQ(step_length(), 0.001f * 10.0 * 2);
    testHost.nowUs = 900000000;
    EXPECT_EQ(step_length(), 0.001f * 10.0 * 2);
    EXPECT_EQ(lastClockMs, 900000);
}

TEST_F(SimulationTest, SimulatedClockAdvancesByTheFactorInSeconds) {
    const struct {
        SimulatedClock before;
        uint8_t speed;
        int16_t fast;
        SimulatedClock after;
        bool carried;
    } cases[] = {
        {{0, 0, 40}, 2, 0, {0, 1, 0}, true},     {{0, 0, 40}, 2, 1, {0, 1, 40}, true},
        {{0, 59, 59}, 0, 0, {1, 0, 0}, true},    {{0, 0, 58}, 0, 0, {0, 0, 59}, false},
        {{0, 0, 55}, 1, 0, {0, 1, 5}, true},     {{0, 0, 49}, 1, 1, {0, 0, 59}, false},
        {{99, 59, 59}, 0, 0, {100, 0, 0}, true}, {{255, 59, 59}, 0, 0, {0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        simulatedClock = c.before;
        clockSpeed = c.speed;
        fastMachine = c.fast;
        EXPECT_EQ(advance_sim_clock(), c.carried);
        EXPECT_EQ(simulatedClock.simHours, c.after.simHours);
        EXPECT_EQ(simulatedClock.simMinutes, c.after.simMinutes);
        EXPECT_EQ(simulatedClock.simSeconds, c.after.simSeconds)
            << int{c.before.simHours} << ":" << int{c.before.simMinutes} << ":"
            << int{c.before.simSeconds} << " speed " << int{c.speed};
    }
}

// ---- pacing ----------------------------------------------------------------------------------

TEST_F(SimulationTest, StepsKeepAnAbsoluteCadenceUntilMoreThanAPeriodBehind) {
    baseStep = 0.001f;
    clockSpeed = 1;
    const int64_t periodUs = 2 * basePeriodUs; // a step at X10
    const int64_t startUs = 1000000;
    const struct {
        int64_t delayUs; // time the caller spends before the call
        int64_t stepAtUs;
    } calls[] = {
        {0, startUs},                                     // the first step starts the cadence
        {0, startUs + periodUs},                          // sleeps until due
        {4000, startUs + 2 * periodUs},                   // a short plot: still due on the cadence
        {periodUs + 3000, startUs + 3 * periodUs + 3000}, // 3 ms late: at once, cadence kept
        {0, startUs + 4 * periodUs},
        {25000, startUs + 4 * periodUs + 25000}, // more than a period behind: starts again
        {0, startUs + 5 * periodUs + 25000},
    };
    testHost.nowUs = startUs;
    int steps = 0;
    for (const auto& c : calls) {
        testHost.nowUs += c.delayUs;
        step_uptake();
        ++steps;
        EXPECT_EQ(testHost.nowUs, c.stepAtUs) << "step " << steps;
        EXPECT_DOUBLE_EQ(modelMinutes, steps * (0.001f * 10.0 * 2));
    }
}

TEST_F(SimulationTest, StepPeriodsFollowTheClockSpeed) {
    const struct {
        uint8_t speed;
        int periods;
    } cases[] = {{0, 20}, {1, 2}, {2, 1}, {7, 20}};
    for (const auto& c : cases) {
        clockSpeed = c.speed;
        EXPECT_EQ(step_periods(), c.periods) << int{c.speed};
    }
}

TEST_F(SimulationTest, PacedStepAdvancesTheModelByTheCalibratedLength) {
    compute_mac_scales();
    compute_time_constants();
    uptake.inspired[0] = uptake.inspired[8] = 0.0115f;
    baseStep = static_cast<float>(20.0 / (1092.0 * 220));
    clockSpeed = 2;
    fastMachine = 1;
    step_uptake();
    const float dt = static_cast<float>(baseStep * 60.0);
    EXPECT_FLOAT_EQ(uptake.alveolar[0], 0.0115 * 3.5 * dt / 6.45);
    EXPECT_FLOAT_EQ(uptake.alveolar[8], 0.0115 * 5.25 * dt / 6.45);
    EXPECT_DOUBLE_EQ(modelMinutes, baseStep * 60.0);
    EXPECT_EQ(calculationFailed, 0);
}

// ---- calibration and start -------------------------------------------------------------------

TEST_F(SimulationTest, CalibrationCountsTheStepsOfExactlyTwentyTickPeriods) {
    // Steps of one base period from the first poll in tick t0 + 2: 220 of them begin before tick
    // t0 + 22 (1098.5 ms later), whatever the phase and across the 16-bit wrap of the count.
    const struct {
        int64_t startUs;
        int64_t endUs;
    } cases[] = {
        {0, 1211320},
        {54925, 1211245},
        {54926, 1266246},             // tick 1 has begun: counting starts at tick 3
        {3599481240LL, 3600692560LL}, // t0 = 65534: counting starts at tick 0
    };
    for (const auto& c : cases) {
        simulation_reset();
        uptake_reset();
        compute_time_constants();
        uptake.inspired[0] = 0.0115f;
        baseStep = 0;
        testHost.nowUs = c.startUs;
        const uint16_t t0 = bios_tick_count();
        EXPECT_EQ(calibrate_step(), 220u) << c.startUs;
        EXPECT_EQ(baseStep, static_cast<float>(20 / (1092.0 * 220))) << c.startUs;
        EXPECT_EQ(testHost.nowUs, c.endUs) << c.startUs;
        EXPECT_EQ(bios_tick_count(), static_cast<uint16_t>(t0 + 22)) << c.startUs;
        // The calibration's steps have length 0: the model has not moved.
        EXPECT_EQ(uptake.alveolar[0], 0.0f);
        EXPECT_EQ(modelMinutes, 0.0);
    }
}

TEST_F(SimulationTest, CalibrationBaseStepMatchesTheCountedSteps) {
    // 40 counted steps would give 20 / (1092 x 40) minutes; ten times that at X10.
    const float baseFor40 = static_cast<float>(20 / (1092.0 * 40));
    baseStep = baseFor40;
    clockSpeed = 1;
    EXPECT_DOUBLE_EQ(step_length_at(0), 10.0 * baseFor40);
    EXPECT_NEAR(baseFor40 * 60 * 1000, 20 * 1000 / 18.2 / 40, 1e-3); // ms a step stands for
}

TEST_F(SimulationTest, StartSizesThePatientCalibratesAndShowsTheClock) {
    patient.build = 25;
    patient.sex = 'F';
    patient.weight = 100;
    patient.sizeFactor = static_cast<float>(100 / 70.0);
    test_host_type("abc");
    start_simulation();

    EXPECT_FALSE(console_key_waiting());
    EXPECT_EQ(simulationRunning, 1);
    // The MAC scales are computed: one MAC is 40 units.
    EXPECT_NEAR(agentTable[0].mac / 100.0 / macScale[0], 40.0, 1e-4);
    EXPECT_EQ(patient.fatSize,
              static_cast<float>(25 * static_cast<long double>(patient.sizeFactor)));
    EXPECT_EQ(
        patient.timeConstant[2][0],
        static_cast<float>(static_cast<long double>(patient.fatFlow) * patient.fatSize * 67.5f));
    EXPECT_EQ(baseStep, static_cast<float>(20 / (1092.0 * 220)));
    EXPECT_EQ(lastClockMs, clock_ms());
    EXPECT_EQ(clock_ms(), 1211);
    for (int page = 0; page < 2; ++page)
        EXPECT_EQ(screen_text(page, 1, 50, 8, 10), "00:00:00") << "page " << page;
}

// ---- pop-up boxes ----------------------------------------------------------------------------

bool pages_equal(const GraphicsState& a, const GraphicsState& b) {
    return std::memcmp(a.pages, b.pages, sizeof a.pages) == 0;
}

TEST_F(SimulationTest, BoxIsFramedOverBlackAndCloseRestoresEveryPixel) {
    paint_pattern(5, 3, 1);
    const GraphicsState before = graphics;
    void* image = box_open(8, 1, 38, 12, 11);
    // Frame rows 1 and 13, columns 8 and 47.
    EXPECT_EQ(screen_text(0, 1, 8, 3, 11), "\xC9\xCD\xCD");
    EXPECT_EQ(screen_text(0, 1, 46, 2, 11), "\xCD\xBB");
    EXPECT_EQ(screen_text(0, 7, 8, 2, 11), "\xBA ");
    EXPECT_EQ(screen_text(0, 7, 47, 1, 11), "\xBA");
    EXPECT_EQ(screen_text(0, 13, 8, 1, 11), "\xC8");
    EXPECT_EQ(screen_text(0, 13, 47, 1, 11), "\xBC");
    // The cleared rectangle reaches one pixel beyond the frame on the right and below.
    EXPECT_EQ(pixel_at(0, 8 * 47, 14 * 5), 0);
    EXPECT_EQ(pixel_at(0, 8 * 20, 14 * 13), 0);
    EXPECT_EQ(pixel_at(0, 8 * 47 + 1, 14 * 5), before.pages[0][14 * 5][8 * 47 + 1]);
    EXPECT_EQ(graphics.textColour, 11);
    EXPECT_EQ(graphics.colour, 0);
    box_close(8, 1, image);
    EXPECT_TRUE(pages_equal(graphics, before));
}

TEST_F(SimulationTest, MessageBoxTakesAKeyTypedBeforeAndDiscardsTheRest) {
    paint_pattern(5, 3, 1);
    const GraphicsState before = graphics;
    test_host_type("xyz");
    test_host_key(0x3B00); // F1: both halves go
    message_box("Can not use current parameters");
    EXPECT_FALSE(console_key_waiting());
    EXPECT_EQ(testHost.waitsForKey, 0);
    EXPECT_TRUE(pages_equal(graphics, before));
}

using SimulationDeathTest = SimulationTest;

TEST_F(SimulationDeathTest, BoxWithoutMemoryEndsTheProgramWithCode10) {
    EXPECT_EXIT(
        {
            dos_fail_allocation(1);
            box_open(38, 12, 20, 5, 7);
        },
        ::testing::ExitedWithCode(10), "");
}

// ---- failure report --------------------------------------------------------------------------

// At the exit of a child that blocked in a message box: what the box shows on the page on view.
void print_message_box() {
    std::fprintf(stderr, "[%s] [%s] failed %d, key waiting %d\n",
                 screen_text(visualPage, 14, 40, 31, 7).c_str(),
                 screen_text(visualPage, 16, 52, 11, 7).c_str(), calculationFailed,
                 console_key_waiting() ? 1 : 0);
}

void fail_a_step() {
    compute_mac_scales();
    apply_size_factor();
    compute_time_constants();
    uptake.inspired[0] = uptake.inspired[8] = 0.0115f;
    patient.alveolarVentilation = -1.0f;
    baseStep = 0.001f;
    // The user looks at the trend page while the last drawing left page 0 active.
    visualPage = 1;
    set_visual_page(1);
    set_active_page(0);
    step_uptake();
}

TEST_F(SimulationDeathTest, FailedStepShowsTheFirstMessageOnThePageOnViewAndWaits) {
    // Keys typed before the failure are discarded, so the box waits; the unit tests' host ends
    // the program there. Neither the flag nor the pushed-back "e" comes before the messages.
    EXPECT_EXIT(
        {
            test_host_type("qr");
            std::atexit(print_message_box);
            fail_a_step();
        },
        ::testing::ExitedWithCode(99),
        "\\[Can not use current parameters \\] \\[Press a key\\] failed 0, key waiting 0");
}

TEST_F(SimulationTest, FailedStepShowsBothMessagesInOrderThenPushesBackE) {
    testHost.keysOnWait = {'x', 'y'};
    fail_a_step();
    ASSERT_EQ(testHost.screensOnWait.size(), 2u);
    const char* const messages[] = {"Can not use current parameters",
                                    "Unable to continue calculations"};
    for (int i = 0; i < 2; ++i) {
        std::memcpy(graphics.pages[1], testHost.screensOnWait[i].data(), sizeof graphics.pages[1]);
        EXPECT_EQ(screen_text(1, 14, 40, 31, 7).substr(0, std::strlen(messages[i])), messages[i]);
        EXPECT_EQ(screen_text(1, 16, 52, 11, 7), "Press a key");
    }
    EXPECT_EQ(calculationFailed, 1);
    EXPECT_EQ(console_read_byte(), 'e');
    EXPECT_FALSE(console_key_waiting());
}

} // namespace
