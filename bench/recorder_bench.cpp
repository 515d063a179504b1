// The run recorder's cost and size: the model step with and without the recorder's call at
// every pass end, the recorder's memory after 600 simulated minutes of three displayed series
// at each clock speed, and the size of the CSV saved from it.
//
//   step time: one main-loop pass of the model (advance_uptake of every agent alone and with
//              N2O), then the same pass followed by recorder_pass_end as the main loop calls
//              it: at a pass without a clock advance (all but one pass a second), and at a
//              pass that takes a sample. Medians of 7 rounds of 7 x 100000 passes, the two
//              loops taking turns.
//   memory:    the recorder is one fixed block; how many samples it holds after 600 minutes
//              and how far apart they stand (the thinning), and how much of the block is used.
//   CSV:       the bytes and rows of the file Ctrl+S would write at that moment.
//
// Usage: recorder-bench
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "recorder/recorder.h"
#include "recorder/run_csv.h"
#include "tests/support/program_state.h"

namespace {

constexpr int builtInAgents = 7;
constexpr int rounds = 7;
constexpr int passesPerRound = 100000;

// The default patient, Isoflurane, Halothane + N2O and Diethyl ether displayed at 1 MAC of
// every agent, the simulation started as far as the model and the clock go.
void prepare(int speed) {
    reset_to_run_start();
    fastMachine = 1;
    clockSpeed = static_cast<uint8_t>(speed);
    simulationRunning = 1;
    inspiredSetting = 0.01f;
    for (int s = 0; s < builtInAgents; ++s)
        uptake.inspired[s] = uptake.inspired[s + 8] =
            static_cast<float>(agentTable[s].mac / 100.0L);
    displayedAgents.entries[0] = {1, 0};
    displayedAgents.entries[1] = {2, 1};
    displayedAgents.entries[2] = {4, 0};
    displayedAgents.displayedCount = 3;
}

// Nanoseconds a pass, the median of the rounds; `tickEvery` passes advance the clock (0: never).
template <typename Pass> double median_pass_ns(Pass pass) {
    std::vector<double> figures;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < passesPerRound; ++i)
            pass(i);
        const auto end = std::chrono::steady_clock::now();
        figures.push_back(std::chrono::duration<double, std::nano>(end - start).count() /
                          passesPerRound);
    }
    std::sort(figures.begin(), figures.end());
    return figures[rounds / 2];
}

volatile bool keepResult = false;
constexpr float stepMinutes = 1.0f / 12000.0f; // X60: 200 steps to the simulated minute

// The model step alone and followed by the recorder's call, in alternate rounds so that a
// change of the machine's speed meanwhile falls on both alike.
void step_figures() {
    std::printf("%-44s %10s\n", "step time", "ns a pass");
    prepare(2);
    recorder_pass_end(); // the first sample; from here on a pass only compares the clock
    std::vector<double> bare, withCall;
    for (int r = 0; r < rounds; ++r) {
        bare.push_back(median_pass_ns([](int) { keepResult = advance_uptake(stepMinutes, 0); }));
        withCall.push_back(median_pass_ns([](int) {
            keepResult = advance_uptake(stepMinutes, 0);
            recorder_pass_end();
        }));
    }
    std::sort(bare.begin(), bare.end());
    std::sort(withCall.begin(), withCall.end());
    prepare(2);
    // Every pass a sample: far more often than the one a second of the program.
    const double sampling = median_pass_ns([](int) {
        keepResult = advance_uptake(stepMinutes, 0);
        advance_sim_clock();
        recorder_pass_end();
    });
    prepare(2);
    const double sampleAlone = median_pass_ns([](int) {
        advance_sim_clock();
        recorder_pass_end();
    });
    std::printf("%-44s %10.1f\n", "model step alone", bare[rounds / 2]);
    std::printf("%-44s %10.1f\n", "model step + recorder (no clock advance)", withCall[rounds / 2]);
    std::printf("%-44s %10.1f\n", "model step + recorder taking a sample", sampling);
    std::printf("%-44s %10.1f\n", "a sample alone (clock advance + recorder)", sampleAlone);
}

void memory_figures() {
    std::printf("\n%-30s %8s %8s %9s %11s %10s %8s\n", "600 simulated min, 3 series", "ticks",
                "samples", "every s", "used bytes", "CSV bytes", "CSV rows");
    const struct {
        const char* name;
        int speed;
        int stepsPerTick;
    } speeds[] = {{"real time", 0, 10}, {"X10", 1, 100}, {"X60", 2, 200}};
    for (const auto& s : speeds) {
        prepare(s.speed);
        const int factor = speed_factor();
        const int ticks = 600 * 60 / factor;
        const float dt = static_cast<float>(factor / 60.0 / s.stepsPerTick);
        recorder_pass_end();
        for (int t = 0; t < ticks; ++t) {
            for (int i = 0; i < s.stepsPerTick; ++i)
                advance_uptake(dt, n2o_boost());
            advance_sim_clock();
            recorder_pass_end();
        }
        std::vector<uint8_t> csv;
        run_csv_bytes(csv);
        std::printf("%-30s %8d %8d %9u %11zu %10zu %8d\n", s.name, ticks, runRecord.count,
                    runRecord.strideTicks * factor,
                    static_cast<size_t>(runRecord.count) * sizeof(RunSample), csv.size(),
                    runRecord.count + 1);
    }
    std::printf("the recorder's whole block (sizeof runRecord): %zu bytes, %zu a sample, "
                "room for %d samples\n",
                sizeof runRecord, sizeof(RunSample), runSampleCapacity);
}

} // namespace

int main() {
    step_figures();
    memory_figures();
    return 0;
}
