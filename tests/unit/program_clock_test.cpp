// The program's clock on the hosts of real time: steps due while the host slept run back to
// back on their own due times, the host wakes once a wake interval while the simulation runs,
// and a program too far behind, or a stopped one, is on real time.
#include <gtest/gtest.h>

#include <cstdint>

#include "hosts/common/program_clock.h"
#include "model/sim_clock.h"
#include "tests/support/program_state.h"

namespace {

constexpr int64_t never = INT64_MAX;
constexpr int64_t periodUs = 5006;

class ProgramClock : public testing::Test {
  protected:
    void SetUp() override {
        reset_program_state();
        program_clock_reset();
    }
    void TearDown() override { reset_program_state(); }
};

TEST_F(ProgramClock, StoppedItIsRealTime) {
    EXPECT_EQ(program_clock_us(1234), 1234);
    EXPECT_FALSE(program_clock_reached(2000, 1500));
    EXPECT_TRUE(program_clock_reached(2000, 2000));
    EXPECT_EQ(program_clock_us(2500), 2500);
    EXPECT_EQ(program_clock_wake_us(3000), 3000); // no wake interval while stopped
    EXPECT_EQ(program_clock_us(100), 2500);       // never backwards
}

TEST_F(ProgramClock, RunningItCatchesUpStepByStepAfterEachWake) {
    const int64_t startUs = 1000000;
    program_clock_us(startUs);
    program_clock_woke(startUs);
    simulationRunning = 1;
    int64_t dueUs = startUs + periodUs;
    // The host sleeps a whole wake interval, not one period.
    EXPECT_EQ(program_clock_wake_us(dueUs), startUs + programWakeIntervalUs);
    EXPECT_EQ(program_clock_wake_us(never), never);
    const int64_t wokeUs = startUs + programWakeIntervalUs + 300;
    program_clock_woke(wokeUs);
    int steps = 0;
    while (program_clock_reached(dueUs, wokeUs)) {
        EXPECT_EQ(program_clock_us(wokeUs + 50), dueUs) << "step " << steps; // its own due time
        dueUs += periodUs;
        ++steps;
    }
    EXPECT_EQ(steps, static_cast<int>((programWakeIntervalUs + 300) / periodUs));
    EXPECT_LE(program_clock_us(wokeUs), wokeUs);
    EXPECT_EQ(program_clock_wake_us(dueUs), wokeUs + programWakeIntervalUs);
    // A wait for a key (a menu) puts it on real time.
    program_clock_follow(wokeUs + 40000);
    EXPECT_EQ(program_clock_us(wokeUs + 40000), wokeUs + 40000);
}

TEST_F(ProgramClock, RunningFarBehindItIsGivenRealTime) {
    program_clock_us(0);
    simulationRunning = 1;
    // 150 ms behind: still stepping on its due times.
    EXPECT_TRUE(program_clock_reached(periodUs, 150000));
    EXPECT_EQ(program_clock_us(150000), periodUs);
    // More than two wake intervals behind: real time, so that its pacing starts again.
    EXPECT_TRUE(program_clock_reached(2 * periodUs, 260000));
    EXPECT_EQ(program_clock_us(260000), 260000);
}

} // namespace
