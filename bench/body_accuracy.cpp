// How far the body model, at the paced step length of every clock speed, strays from the same
// equations solved on a far finer step; then the cost of one step beside the classic model's.
//
// For each speed factor (1, 10, 20, 60) body_advance runs with dt = the factor x the step period
// the program paces (20, 2, 1, 1 base periods), every agent alone and in 65 % nitrous oxide at
// 1 MAC (nitrous oxide alone at 65 %), the default patient, 300 minutes of wash-in and 300 of
// washout, once with the non-rebreathing system at 8 l/min and once in a circle at 1 l/min.
// The reference integrates body_derivative with the classical Runge-Kutta method on a step of
// at most 0.001 minutes. The error is the largest difference of the inspired, alveolar, mixed
// venous or any tissue partial pressure at any step, in per cent of the dial's fraction.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "body/body_agents.h"
#include "body/body_model.h"
#include "body/body_patient.h"
#include "model/patient.h"
#include "model/uptake.h"
#include "shell/simulation.h"
#include "tests/support/program_state.h"

namespace {

constexpr int builtInAgents = 7;
constexpr double runMinutes = 600.0;
constexpr double washInMinutes = 300.0;
constexpr double referenceStepMinutes = 0.001;
constexpr double targetPercent = 0.25;

struct Worst {
    double percent = 0;
    int series = 0;
    double atMinutes = 0;
};

void set_dials(bool on) {
    for (int s = 0; s < builtInAgents; ++s)
        bodyModel.dial[s] = on ? bodyAgents[s].mac40 / 100 : 0;
    bodyModel.dial[bodyNitrousSlot] = on ? 0.65 : 0;
}

void prepare_body(bool circle) {
    body_agents_reset();
    body_patient_reset();
    body_model_reset();
    if (circle) {
        breathingSystem.kind = bodyCircle;
        breathingSystem.freshGasFlow = 1.0;
    }
    set_dials(true);
}

double dial_of(int series) {
    return bodyAgents[series % bodyAgentSlots].mac40 / 100 *
           (series % bodyAgentSlots == bodyNitrousSlot ? 0.65 / 1.04 : 1.0);
}

void reference_substep(int series, BodySeries& x, double h) {
    BodySeries k[4], y;
    const auto add = [](BodySeries& out, const BodySeries& a, const BodySeries& d, double f) {
        for (int g = 0; g < bodyGasCount; ++g) {
            out.gas[g].alveolar = a.gas[g].alveolar + f * d.gas[g].alveolar;
            out.gas[g].circuit = a.gas[g].circuit + f * d.gas[g].circuit;
            for (int t = 0; t < bodyTissueCount; ++t)
                out.gas[g].tissue[t] = a.gas[g].tissue[t] + f * d.gas[g].tissue[t];
        }
    };
    body_derivative(series, x, k[0]);
    add(y, x, k[0], h / 2);
    body_derivative(series, y, k[1]);
    add(y, x, k[1], h / 2);
    body_derivative(series, y, k[2]);
    add(y, x, k[2], h);
    body_derivative(series, y, k[3]);
    for (int j = 0; j < 4; ++j)
        add(x, x, k[j], h / 6 * (j == 0 || j == 3 ? 1 : 2));
}

// The readout's quantities of one series state (the model's own readout reads bodyModel).
void quantities(int series, const BodySeries& x, double (&out)[8]) {
    BodySeries saved = bodyModel.series[series];
    bodyModel.series[series] = x;
    const BodyReadout r = body_readout(series);
    bodyModel.series[series] = saved;
    out[0] = r.inspired;
    out[1] = r.alveolar;
    out[2] = r.venous;
    for (int t = 0; t < bodyTissueCount; ++t)
        out[3 + t] = r.tissue[t];
}

Worst run_factor(int factor, bool circle) {
    prepare_body(circle);
    const int periods = factor == 1 ? 20 : factor == 10 ? 2 : 1;
    const double dt = factor * periods * (basePeriodUs / 1e6) / 60.0;
    const long steps = std::lround(runMinutes / dt);
    const int substeps = static_cast<int>(std::ceil(dt / referenceStepMinutes));
    const double h = dt / substeps;
    BodySeries reference[bodySeriesCount] = {};
    Worst worst;
    for (long n = 0; n < steps; ++n) {
        const double t = n * dt;
        set_dials(t < washInMinutes);
        body_advance(dt, builtInAgents);
        for (int slot = 0; slot < builtInAgents; ++slot)
            for (int series : {slot, slot + bodyAgentSlots}) {
                for (int j = 0; j < substeps; ++j)
                    reference_substep(series, reference[series], h);
                double expected[8], actual[8];
                quantities(series, reference[series], expected);
                quantities(series, bodyModel.series[series], actual);
                for (int c = 0; c < 8; ++c) {
                    const double percent =
                        std::fabs(actual[c] - expected[c]) / dial_of(series) * 100;
                    if (percent > worst.percent) worst = Worst{percent, series, t + dt};
                }
            }
    }
    return worst;
}

void print_accuracy_table() {
    std::printf("Body model: largest error of any partial pressure of any series at any step over\n"
                "%.0f simulated minutes (%.0f wash-in at 1 MAC, then washout), in per cent of\n"
                "the dial (target at most %.2f%%)\n\n",
                runMinutes, washInMinutes, targetPercent);
    std::printf("%-34s %10s %10s %10s %10s\n", "system", "X1", "X10", "X20", "X60");
    double overall = 0;
    for (bool circle : {false, true}) {
        std::printf("%-34s", circle ? "circle, 1 l/min" : "non-rebreathing, 8 l/min");
        for (int factor : {1, 10, 20, 60}) {
            const Worst w = run_factor(factor, circle);
            std::printf(" %9.2e%%", w.percent);
            overall = std::max(overall, w.percent);
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    std::printf("\nworst: %.2e%%: %s\n", overall,
                overall <= targetPercent ? "within the target" : "ABOVE THE TARGET");
}

// ---- the cost of one step ----------------------------------------------------------------------

void BM_body_advance(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    const int periods = factor == 1 ? 20 : factor == 10 ? 2 : 1;
    prepare_body(state.range(1) != 0);
    const double dt = factor * periods * (basePeriodUs / 1e6) / 60.0;
    for (auto _ : state) {
        body_advance(dt, builtInAgents);
        benchmark::DoNotOptimize(bodyModel);
    }
}
BENCHMARK(BM_body_advance)->ArgsProduct({{1, 60}, {0, 1}})->ArgNames({"X", "circle"});

void BM_classic_advance_uptake(benchmark::State& state) {
    reset_to_run_start();
    for (int s = 0; s < builtInAgents; ++s)
        uptake.inspired[s] = uptake.inspired[s + 8] = patient.cardiacOutput * 0.002f;
    const float dt = static_cast<float>(basePeriodUs / 1e6 / 60.0);
    for (auto _ : state) {
        advance_uptake(dt, n2o_boost());
        benchmark::DoNotOptimize(uptake);
    }
}
BENCHMARK(BM_classic_advance_uptake);

} // namespace

int main(int argc, char** argv) {
    print_accuracy_table();
    std::printf("\n");
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
