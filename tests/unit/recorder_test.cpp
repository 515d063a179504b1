// The run recorder and its CSV: a sample per clock advance, the events, the thinning that keeps
// its memory fixed, the clock's wrap, and the file's quoting and empty cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "plot/run_file.h"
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

// The user agent's series are named uniquely and plainly whatever its name: never another
// series' name nor one that reads as a series with nitrous oxide, no `|`, no formula for a
// spreadsheet, and UTF-8 for the program's code page 437 letters.
TEST_F(RecorderTest, CsvNamesTheUserAgentUniquelyAndPlainly) {
    const struct {
        const char* typed;
        const char* alone; // the series' name; with nitrous oxide it ends "+N2O"
    } rows[] = {
        {"Xenon", "Xenon"},
        {"Halothane", "Halothane (user agent)"},
        {"ISOFLURANE", "ISOFLURANE (user agent)"},
        {"Isoflurane+N2O", "Isoflurane+N2O (user agent)"},
        {"Gas+n2o", "Gas+n2o (user agent)"},
        {"A|B", "A/B"},
        {"=HYPERLINK(1)", "'=HYPERLINK(1)"},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SUM", "'@SUM"},
        {"S\x82vo", "S\xc3\xa9vo"},
        {"\xe1\xf8\x9b", "\xc3\x9f\xc2\xb0\xc2\xa2"},
    };
    simulatedAgentCount = 8;
    for (const auto& row : rows) {
        std::strcpy(userAgentName, row.typed);
        agentNames[8] = userAgentName;
        displayedAgents.entries[0] = {8, 0};
        displayedAgents.entries[1] = {8, 1};
        displayedAgents.entries[2] = {3, 0};
        displayedAgents.displayedCount = 3;
        recorder_reset();
        recorder_pass_end();
        const std::string alone = row.alone;
        EXPECT_EQ(run_csv_series_name(7), alone);
        EXPECT_EQ(run_csv_series_name(15), alone + "+N2O");
        const RunCsvLayout layout = run_csv_layout();
        std::string header;
        append_run_csv_header(layout, header);
        // Each column once.
        std::set<std::string> columns;
        size_t start = 0;
        for (size_t comma; (comma = header.find(',', start)) != std::string::npos; start = comma + 1)
            EXPECT_TRUE(columns.insert(header.substr(start, comma - start)).second)
                << row.typed << ": " << header.substr(start, comma - start);
        EXPECT_NE(header.find("," + alone + "_inspired_pct,"), std::string::npos) << header;
        std::string line;
        append_run_csv_row(layout, 0, line);
        EXPECT_NE(line.find("," + alone + "|" + alone + "+N2O|" + agentNames[3] + "\r\n"),
                  std::string::npos)
            << line;
        // vapora-plot reads the program's own file: three series, told apart.
        std::vector<uint8_t> bytes;
        run_csv_bytes(bytes);
        PlotRun run;
        std::string error;
        ASSERT_TRUE(read_plot_run_text("run.csv", std::string(bytes.begin(), bytes.end()),
                                       PlotRequest{}, run, error))
            << error;
        ASSERT_EQ(run.series.size(), 3u) << row.typed;
        EXPECT_EQ(run.series[0].name, alone);
        EXPECT_FALSE(run.series[0].withN2O);
        EXPECT_EQ(run.series[1].name, alone + "+N2O");
        EXPECT_EQ(run.series[2].name, agentNames[3]);
    }
}

} // namespace
