// What the main loop would cost if it never waited: the model step run back to back for a few
// seconds, with the process CPU time and the step count. Such a loop takes a whole core; the
// paced loop takes 10, 100 or 200 steps a second, and the step count here says how little of a
// core those steps need.
//
//   advance_uptake: the arithmetic alone, at the fastest speed's step length;
//   step_uptake:    the paced step as the main loop calls it, on the unit tests' host, whose
//                   waits cost nothing (virtual time), so it too runs back to back.
//
// Usage: unpaced-loop [SECONDS]   (default 5 for each of the two loops)
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "shell/simulation.h"
#include "tests/support/program_state.h"

namespace {

constexpr int builtInAgents = 7;
constexpr int stepsBetweenClockReads = 4096;

double seconds_of(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The default patient with every built-in agent at 1 MAC, alone and with nitrous oxide, the
// simulation started as far as the model goes.
void prepare_model() {
    reset_to_run_start();
    clockSpeed = 2;
    fastMachine = 1;
    simulationRunning = 1;
    for (int s = 0; s < builtInAgents; ++s)
        uptake.inspired[s] = uptake.inspired[s + 8] =
            static_cast<float>(agentTable[s].mac / 100.0L);
    // One base period of real time: 20 tick periods over 220 calibration steps.
    baseStep = static_cast<float>(20 / (1092.0 * 220));
}

struct LoopFigures {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long long steps = 0;
};

template <typename Step> LoopFigures run_for(double seconds, Step step) {
    LoopFigures figures;
    const double wallStart = seconds_of(CLOCK_MONOTONIC);
    const double cpuStart = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
    double wallNow = wallStart;
    while (wallNow - wallStart < seconds) {
        for (int i = 0; i < stepsBetweenClockReads; ++i)
            step();
        figures.steps += stepsBetweenClockReads;
        wallNow = seconds_of(CLOCK_MONOTONIC);
    }
    figures.wallSeconds = wallNow - wallStart;
    figures.cpuSeconds = seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    return figures;
}

void print_figures(const char* name, const LoopFigures& figures) {
    const double stepsPerSecond = static_cast<double>(figures.steps) / figures.wallSeconds;
    std::printf("%-16s %8.2f %8.2f %9.1f %12lld %12.0f %9.3f\n", name, figures.wallSeconds,
                figures.cpuSeconds, 100.0 * figures.cpuSeconds / figures.wallSeconds, figures.steps,
                stepsPerSecond, 1e6 * figures.cpuSeconds / static_cast<double>(figures.steps));
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: unpaced-loop [SECONDS]\n");
        return 2;
    }
    std::printf("%-16s %8s %8s %9s %12s %12s %9s\n", "loop", "wall s", "CPU s", "% core", "steps",
                "steps/s", "us/step");

    prepare_model();
    // The fastest speed's step: one base period of real time, sixty times over.
    const float dt = static_cast<float>(60.0 * static_cast<double>(baseStep));
    const LoopFigures arithmetic = run_for(seconds, [dt] { advance_uptake(dt, n2o_boost()); });
    print_figures("advance_uptake", arithmetic);

    prepare_model();
    const LoopFigures paced = run_for(seconds, [] { step_uptake(); });
    print_figures("step_uptake", paced);
    if (calculationFailed) std::printf("(the model reported a calculation failure)\n");

    // The paced loop's step rates, and the share of a core their arithmetic takes.
    const double usPerStep = 1e6 * paced.cpuSeconds / static_cast<double>(paced.steps);
    std::printf("\npaced steps: ");
    const int factors[] = {1, 10, 60};
    const int periods[] = {20, 2, 1};
    for (int k = 0; k < 3; ++k) {
        const double stepsPerSecond = 1e6 / static_cast<double>(basePeriodUs * periods[k]);
        std::printf("%sX%d %.1f/s (%.4f%% of a core)", k ? ", " : "", factors[k], stepsPerSecond,
                    stepsPerSecond * usPerStep / 1e4);
    }
    std::printf("\n");
    return 0;
}
