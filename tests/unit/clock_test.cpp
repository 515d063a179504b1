// The run-time clock, the BIOS tick count derived from it, and the speed test's loop.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/speed_test.h"
#include "tests/support/test_host.h"

namespace {

class RunTimeClock : public ::testing::Test {
  protected:
    void SetUp() override { test_host_reset(); }
};

TEST_F(RunTimeClock, TickCountFollowsThePcTimerRate) {
    // One tick lasts 65536 / 1193182 s, 54925.4 us.
    const struct {
        int64_t us;
        uint16_t ticks;
    } cases[] = {
        {0, 0},
        {54925, 0},
        {54926, 1},
        {1000000, 18},                    // 18.2 a second
        {3600000000LL, 65543 - 65536},    // an hour: the 16-bit count has wrapped
        {86400000000LL, 1573042 % 65536}, // a day: 64-bit products
    };
    for (const auto& c : cases) {
        testHost.nowUs = c.us;
        EXPECT_EQ(bios_tick_count(), c.ticks) << c.us;
    }
}

TEST_F(RunTimeClock, MillisecondsTruncate) {
    testHost.nowUs = 1999;
    EXPECT_EQ(clock_ms(), 1);
    EXPECT_EQ(clock_us(), 1999);
    sleep_until_us(5001);
    EXPECT_EQ(clock_us(), 5001);
}

TEST_F(RunTimeClock, SpeedTestBeginsAtATickBoundaryAndSaturates) {
    // On virtual time the counted tick never ends, so only saturation can stop the count.
    for (int64_t startUs : {int64_t{0}, int64_t{100000}, int64_t{3599990000LL}}) {
        testHost.nowUs = startUs;
        const uint16_t startTicks = bios_tick_count();
        EXPECT_EQ(run_speed_test_loop(), 65535);
        EXPECT_EQ(bios_tick_count(), static_cast<uint16_t>(startTicks + 2)) << startUs;
        testHost.nowUs -= 1000; // woken within a millisecond of the boundary
        EXPECT_EQ(bios_tick_count(), static_cast<uint16_t>(startTicks + 1)) << startUs;
    }
}

} // namespace
