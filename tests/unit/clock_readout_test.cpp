// The simulated time and the speed label on row 1 of both pages: carries at every speed, the
// history index that stops at its last entry, and the label that the blanks erase.
#include "display/clock_readout.h"

#include <gtest/gtest.h>

#include <string>

#include "display/graphics.h"
#include "display/pages.h"
#include "display/plots.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_host.h"

namespace {

// The clock, speed and page state are globals, so they are reset before each test. The loops
// inside the tests do not reset again: they set the globals a case depends on themselves.
class ClockReadoutTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_program_state(); }
};

TEST_F(ClockReadoutTest, PassesCarryIntoMinutesAndHours) {
    struct Case {
        uint8_t speed;
        int16_t fast;
        SimulatedClock before;
        const char* after;
        // Both the return value and the amount by which the history index must move.
        int16_t minuteBegun;
    };
    // A pass adds 1 second at speed 0, 10 at speed 1, and at speed 2 either 20 or, on a fast
    // machine, 60; speed 7 counts like 0. So 55 s at speed 1 gives 65 s, shown as 00:01:05. Hours
    // go on past 99 to three digits, and 255 wraps to 0.
    const Case cases[] = {
        {0, 0, {0, 0, 58}, "00:00:59", 0},    {0, 0, {0, 0, 59}, "00:01:00", 1},
        {1, 0, {0, 0, 55}, "00:01:05", 1},    {1, 1, {0, 0, 45}, "00:00:55", 0},
        {2, 0, {0, 0, 40}, "00:01:00", 1},    {2, 0, {0, 0, 20}, "00:00:40", 0},
        {2, 1, {0, 0, 37}, "00:01:37", 1},    {2, 1, {0, 59, 0}, "01:00:00", 1},
        {0, 0, {0, 59, 59}, "01:00:00", 1},   {0, 0, {99, 59, 59}, "100:00:00", 1},
        {0, 0, {255, 59, 59}, "00:00:00", 1}, {7, 1, {0, 0, 58}, "00:00:59", 0},
    };
    for (const Case& c : cases) {
        clockSpeed = c.speed;
        fastMachine = c.fast;
        simulatedClock = c.before;
        // Far from the last entry, so the index is free to advance.
        int16_t index = 5;
        EXPECT_EQ(c.minuteBegun, advance_clock(index)) << c.after;
        EXPECT_EQ(5 + c.minuteBegun, index) << c.after;
        for (int page = 0; page <= 1; ++page)
            EXPECT_TRUE(text_at(page, 1, 50, c.after, 10)) << c.after << " page " << page;
        EXPECT_EQ(1, graphics.activePage);
    }
}

TEST_F(ClockReadoutTest, RealTimeBeginsAMinuteEverySixtiethPass) {
    int16_t index = 0;
    // One second a pass: 180 passes begin three minutes, at 60, 120 and 180.
    for (int pass = 1; pass <= 180; ++pass)
        EXPECT_EQ(pass % 60 == 0 ? 1 : 0, advance_clock(index)) << pass;
    EXPECT_EQ(3, index);
}

TEST_F(ClockReadoutTest, IndexStopsAtTheLastEntryWhileMinutesGoOn) {
    clockSpeed = 2;
    fastMachine = 1;
    // One below the last entry, 599. The first minute reaches it and the second leaves it there,
    // though the clock still counts two minutes.
    int16_t index = 598;
    EXPECT_EQ(1, advance_clock(index));
    EXPECT_EQ(599, index);
    EXPECT_EQ(1, advance_clock(index));
    EXPECT_EQ(599, index);
    EXPECT_EQ(2, simulatedClock.simMinutes);
}

TEST_F(ClockReadoutTest, SpeedLabelNamesTheFactorOnBothPages) {
    struct Case {
        uint8_t speed;
        int16_t fast;
        const char* label;
    };
    // The order matters: a blank label follows X60 and later X10 without a reset, so the blanks
    // have to erase what was drawn. The machine's speed changes the factor at speed 2 but not at
    // speed 1.
    const Case cases[] = {{1, 0, "X10"}, {2, 0, "X20"}, {2, 1, "X60"},
                          {0, 1, "   "}, {1, 1, "X10"}, {0, 0, "   "}};
    for (const Case& c : cases) {
        clockSpeed = c.speed;
        fastMachine = c.fast;
        draw_speed_label();
        for (int page = 0; page <= 1; ++page)
            EXPECT_TRUE(text_at(page, 1, 59, c.label, 12)) << c.label << " page " << page;
        EXPECT_EQ(1, graphics.activePage);
    }
}

} // namespace
