// The run recorder and its CSV: a sample per clock advance, the events, the thinning that keeps
// its memory fixed, the clock's wrap, and the file's quoting and empty cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "recorder/recorder.h"
#include "recorder/run_csv.h"
#include "tests/support/program_state.h"

namespace {

class RecorderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_program_state();
        unsetenv("VAPORA_RESTARTED");
        inspiredSetting = 0.01f;
        displayedAgents.entries[0] = {1, 0};
        displayedAgents.displayedCount = 1;
        simulationRunning = 1;
    }

    // One plot tick: the clock moves by the speed factor, then the pass ends.
    static void tick() {
        advance_sim_clock();
        recorder_pass_end();
    }

    static std::vector<std::string> split(const std::string& line) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            const size_t comma = line.find(',', start);
            fields.push_back(line.substr(start, comma - start));
            if (comma == std::string::npos) return fields;
            start = comma + 1;
        }
    }
};

TEST_F(RecorderTest, OneSamplePerClockAdvanceAndNoneWhileStopped) {
    simulationRunning = 0;
    recorder_pass_end();
    EXPECT_EQ(runRecord.count, 0) << "nothing before the simulation runs";
    simulationRunning = 1;
    recorder_pass_end();
    recorder_pass_end(); // passes without a tick add nothing
    ASSERT_EQ(runRecord.count, 1);
    EXPECT_EQ(runRecord.samples[0].events, runEventStart);
    uptake.alveolar[9] = 0.004f;
    tick();
    recorder_pass_end();
    ASSERT_EQ(runRecord.count, 2);
    EXPECT_EQ(runRecord.samples[1].clockSeconds, 1u);
    EXPECT_EQ(runRecord.samples[1].values[9][1], 0.004f);
    EXPECT_EQ(runRecord.samples[1].events, 0);
}

TEST_F(RecorderTest, FirstSampleOfARestartedRunSaysSo) {
    setenv("VAPORA_RESTARTED", "1", 1);
    recorder_pass_end();
    unsetenv("VAPORA_RESTARTED");
    ASSERT_EQ(runRecord.count, 1);
    EXPECT_EQ(runRecord.samples[0].events, runEventRestart);
}

TEST_F(RecorderTest, ChangesBetweenTicksAreMarkedOnTheNextSample) {
    recorder_pass_end();
    const struct {
        const char* what;
        void (*change)();
        uint8_t event;
    } cases[] = {
        {"dose", [] { inspiredSetting = 0.02f; }, runEventDose},
        {"cardiac output", [] { patient.cardiacOutput = 2.5f; }, runEventPatient},
        {"ventilation", [] { patient.alveolarVentilation = 3.0f; }, runEventPatient},
        {"agent added", [] { displayedAgents.entries[1] = {2, 1}; }, runEventAgents},
        {"speed", [] { clockSpeed = 1; }, runEventSpeed},
    };
    for (const auto& c : cases) {
        c.change();
        tick();
        EXPECT_EQ(runRecord.samples[runRecord.count - 1].events, c.event) << c.what;
        tick();
        EXPECT_EQ(runRecord.samples[runRecord.count - 1].events, 0) << c.what << ", once only";
    }
}

TEST_F(RecorderTest, FullRecordThinsToEverySecondTickAndKeepsItsEvents) {
    recorder_pass_end();
    for (int i = 1; i < runSampleCapacity; ++i) {
        if (i == 3) inspiredSetting = 0.02f; // marked on the sample of tick 3, which goes
        tick();
    }
    ASSERT_EQ(runRecord.count, runSampleCapacity);
    EXPECT_EQ(runRecord.samples[3].events, runEventDose);
    tick(); // tick 2048: full, so thinned first
    EXPECT_EQ(runRecord.strideTicks, 2u);
    ASSERT_EQ(runRecord.count, runSampleCapacity / 2 + 1);
    for (int i = 0; i < runRecord.count; ++i)
        ASSERT_EQ(runRecord.samples[i].clockSeconds, 2u * static_cast<uint32_t>(i)) << i;
    EXPECT_EQ(runRecord.samples[2].events, runEventDose) << "tick 3's event moved to tick 4";
    // Odd ticks are left out from now on, but what happened at them is not.
    patient.minuteVolume = 6.0f;
    tick();
    EXPECT_EQ(runRecord.count, runSampleCapacity / 2 + 1);
    tick();
    EXPECT_EQ(runRecord.samples[runRecord.count - 1].events, runEventPatient);
}

TEST_F(RecorderTest, MemoryStaysFixedOverAThousandHoursAtRealTime) {
    recorder_pass_end();
    const uint32_t ticks = 1000u * 3600u; // the hours counter wraps past 255 three times
    for (uint32_t i = 1; i <= ticks; ++i)
        tick();
    ASSERT_LE(runRecord.count, runSampleCapacity);
    ASSERT_GT(runRecord.count, runSampleCapacity / 2);
    const RunSample& last = runRecord.samples[runRecord.count - 1];
    EXPECT_EQ(last.clockSeconds % runRecord.strideTicks, 0u);
    EXPECT_GT(last.clockSeconds, ticks - runRecord.strideTicks) << "time goes on past the wrap";
    for (int i = 1; i < runRecord.count; ++i)
        ASSERT_EQ(runRecord.samples[i].clockSeconds - runRecord.samples[i - 1].clockSeconds,
                  runRecord.strideTicks);
}

TEST_F(RecorderTest, CsvPutsTheDisplayedSeriesFirstAndQuotesWhereNeeded) {
    // A user agent whose name needs quoting, displayed with nitrous oxide.
    std::strcpy(userAgentName, "My \"X\", 2");
    agentNames[8] = userAgentName;
    agentTable[7].mac = 2.0f;
    simulatedAgentCount = 8;
    displayedAgents.entries[0] = {8, 1};
    displayedAgents.entries[1] = {1, 0};
    displayedAgents.displayedCount = 2;
    uptake.alveolar[15] = 0.015625f; // exact in binary
    uptake.fat[1] = NAN; // after a failed step
    recorder_pass_end();

    const RunCsvLayout layout = run_csv_layout();
    ASSERT_EQ(layout.count, 16);
    EXPECT_EQ(layout.series[0], 15);
    EXPECT_EQ(layout.series[1], 0);
    EXPECT_EQ(layout.series[2], 1);
    std::string header;
    append_run_csv_header(layout, header);
    EXPECT_EQ(header.substr(header.size() - 2), "\r\n");
    EXPECT_NE(header.find(",\"My \"\"X\"\", 2+N2O_inspired_pct\","), std::string::npos) << header;
    std::string row;
    append_run_csv_row(layout, 0, row);
    // time, dose, speed, six details and the ventilation, then the user agent's two inspired
    // columns and its alveolar ones: 1.5625 % of an atmosphere is 0.78125 of its MAC of 2 %.
    EXPECT_EQ(row.substr(0, 56), "0,1.0,1,70.0,M,normal,5.0,5.0,10,3.5,0,0,1.5625,0.78125,");
    EXPECT_NE(row.find(",,,"), std::string::npos) << "the value that is no number: empty";
    EXPECT_NE(row.find(",start,\"My \"\"X\"\", 2+N2O|Isoflurane\"\r\n"), std::string::npos)
        << row;
}

} // namespace
