// How far the model's float-stored explicit step, at the paced step length of every clock speed,
// strays from the same equations solved finely in long double; then the cost of one step.
//
// For each speed factor (1, 10, 20, 60) the real advance_uptake runs with dt = factor x the
// step period, the nitrous oxide boost read from the simulated clock, which advances by the
// factor in seconds once a second of steps (100 steps of 10 ms) has passed, as at a plot tick. The
// reference integrates the continuous model with the classical Runge-Kutta method on a step of at
// most 0.0005 minutes, in long double, with the same parameters and the boost as the same step
// function of time. Every agent alone and with nitrous oxide, default patient, 1 MAC inspired, 600
// simulated minutes; the error is the largest difference of any compartment at any step, in per
// cent of the inspired fraction.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "shell/simulation.h"
#include "tests/support/program_state.h"

namespace {

using LD = long double;

constexpr int builtInAgents = 7;
constexpr double runMinutes = 600.0;
constexpr double referenceStepMinutes = 0.0005;
constexpr double targetPercent = 0.25;

const char* const compartmentNames[] = {"alveolar", "venous",  "brain",  "muscle",
                                        "fat",      "tissue4", "tissue5"};
constexpr int compartmentCount = 7;

struct ReferenceSeries {
    LD alveolar = 0;
    LD tissue[tissueCount] = {};
};

struct Worst {
    double percent = 0;
    int compartment = 0;
    double atMinutes = 0;
};

void prepare_model(int factor) {
    reset_to_run_start();
    clockSpeed = factor == 1 ? 0 : factor == 10 ? 1 : 2;
    fastMachine = factor == 60 ? 1 : 0;
    for (int s = 0; s < builtInAgents; ++s)
        uptake.inspired[s] = uptake.inspired[s + 8] =
            static_cast<float>(agentTable[s].mac / 100.0L);
}

// The continuous model's derivative for series i of slot s at ventilation va.
void derivative(const ReferenceSeries& x, int i, int s, LD va, ReferenceSeries& dx) {
    const float* flows[tissueCount] = {&patient.brainFlow, &patient.muscleFlow, &patient.fatFlow,
                                       &patient.tissue4Flow, &patient.tissue5Flow};
    const LD q = patient.cardiacOutput;
    LD venous = 0;
    for (int k = 0; k < tissueCount; ++k)
        venous += LD{*flows[k]} * x.tissue[k];
    venous /= q;
    const LD lambda = agentTable[s].bloodGas;
    dx.alveolar =
        (va * (LD{uptake.inspired[i]} - x.alveolar) + q * lambda * (venous - x.alveolar)) /
        LD{patient.lungSize};
    for (int k = 0; k < tissueCount; ++k)
        dx.tissue[k] = (x.alveolar - x.tissue[k]) / LD{patient.timeConstant[k][s]};
}

ReferenceSeries plus(const ReferenceSeries& x, const ReferenceSeries& d, LD h) {
    ReferenceSeries y = x;
    y.alveolar += h * d.alveolar;
    for (int k = 0; k < tissueCount; ++k)
        y.tissue[k] += h * d.tissue[k];
    return y;
}

void runge_kutta_step(ReferenceSeries& x, int i, int s, LD va, LD h) {
    ReferenceSeries k1, k2, k3, k4;
    derivative(x, i, s, va, k1);
    derivative(plus(x, k1, h / 2), i, s, va, k2);
    derivative(plus(x, k2, h / 2), i, s, va, k3);
    derivative(plus(x, k3, h), i, s, va, k4);
    x.alveolar += h / 6 * (k1.alveolar + 2 * k2.alveolar + 2 * k3.alveolar + k4.alveolar);
    for (int k = 0; k < tissueCount; ++k)
        x.tissue[k] += h / 6 * (k1.tissue[k] + 2 * k2.tissue[k] + 2 * k3.tissue[k] + k4.tissue[k]);
}

LD reference_venous(const ReferenceSeries& x) {
    const float flows[tissueCount] = {patient.brainFlow, patient.muscleFlow, patient.fatFlow,
                                      patient.tissue4Flow, patient.tissue5Flow};
    LD venous = 0;
    for (int k = 0; k < tissueCount; ++k)
        venous += LD{flows[k]} * x.tissue[k];
    return venous / LD{patient.cardiacOutput};
}

// Runs one clock speed; fills the worst error of every series.
void run_factor(int factor, int32_t periodUs, Worst (&worst)[seriesCount]) {
    prepare_model(factor);
    const float dt = static_cast<float>(factor * (periodUs / 1e6) / 60.0);
    const long steps = std::lround(runMinutes / dt);
    const int substeps = static_cast<int>(std::ceil(dt / referenceStepMinutes));
    const LD h = LD{dt} / substeps;
    const LD decayPerMinute = std::log(2.0L) / 2.5L;
    const LD ventilation = patient.alveolarVentilation;
    const long stepsPerPlotTick = std::lround(1e6 / periodUs); // a plot tick a second

    ReferenceSeries reference[seriesCount] = {};
    for (Worst& w : worst)
        w = Worst{};

    for (long n = 0; n < steps; ++n) {
        if (n > 0 && n % stepsPerPlotTick == 0) advance_sim_clock();
        if (!advance_uptake(dt, n2o_boost())) {
            std::printf("the model failed at step %ld of speed X%d\n", n, factor);
            return;
        }
        const LD clockMinutes = LD(n / stepsPerPlotTick) * factor / 60;
        const LD boost = 0.5L * ventilation * std::exp(-decayPerMinute * clockMinutes);
        for (int s = 0; s < builtInAgents; ++s) {
            for (int i : {s, s + 8}) {
                const LD va = i == s ? ventilation : ventilation + boost;
                for (int j = 0; j < substeps; ++j)
                    runge_kutta_step(reference[i], i, s, va, h);
                const ReferenceSeries& r = reference[i];
                const LD expected[compartmentCount] = {
                    r.alveolar,  reference_venous(r), r.tissue[0], r.tissue[1],
                    r.tissue[2], r.tissue[3],         r.tissue[4]};
                const float actual[compartmentCount] = {
                    uptake.alveolar[i], uptake.venous[i],  uptake.brain[i],  uptake.muscle[i],
                    uptake.fat[i],      uptake.tissue4[i], uptake.tissue5[i]};
                const LD inspired = uptake.inspired[i];
                for (int c = 0; c < compartmentCount; ++c) {
                    const double percent =
                        static_cast<double>(std::fabs(actual[c] - expected[c]) / inspired * 100);
                    if (percent > worst[i].percent)
                        worst[i] = Worst{percent, c, static_cast<double>((n + 1) * LD{dt})};
                }
            }
        }
    }
}

const int factors[] = {1, 10, 20, 60};
const int periodsOf[] = {20, 2, 1, 1}; // base periods per step at each speed, as the program paces

void print_accuracy_table() {
    Worst worst[4][seriesCount] = {};
    for (int f = 0; f < 4; ++f)
        run_factor(factors[f], static_cast<int32_t>(basePeriodUs * periodsOf[f]), worst[f]);

    std::printf("Largest error of any compartment at any step over %.0f simulated minutes,\n"
                "1 MAC inspired, default patient, steps of 20, 2, 1, 1 base periods of %.3f ms;\n"
                "in per cent of the inspired fraction (target at most %.2f%%)\n\n",
                runMinutes, basePeriodUs / 1000.0, targetPercent);
    std::printf("%-26s %9s %9s %9s %9s\n", "series", "X1", "X10", "X20", "X60");
    Worst overall;
    int overallSeries = 0;
    int overallFactor = 0;
    for (int s = 0; s < builtInAgents; ++s) {
        for (int i : {s, s + 8}) {
            char name[40] = {};
            std::snprintf(name, sizeof name, "%s%s", agentNames[s + 1], i == s ? "" : " + N2O");
            std::printf("%-26s", name);
            for (int f = 0; f < 4; ++f) {
                std::printf(" %8.4f%%", worst[f][i].percent);
                if (worst[f][i].percent > overall.percent) {
                    overall = worst[f][i];
                    overallSeries = i;
                    overallFactor = factors[f];
                }
            }
            std::printf("\n");
        }
    }
    const int slot = overallSeries % 8;
    std::printf("\nworst: %.4f%% (%s%s at X%d, %s, at %.2f min): %s\n", overall.percent,
                agentNames[slot + 1], overallSeries >= 8 ? " + N2O" : "", overallFactor,
                compartmentNames[overall.compartment], overall.atMinutes,
                overall.percent <= targetPercent ? "within the target" : "ABOVE THE TARGET");
}

// With --survey: the worst error over all series for other step periods, to show how the
// float stores' rounding (many short steps) and the explicit method's error (long steps) trade.
void print_period_survey() {
    std::printf(
        "\nWorst error over all series by step period (in per cent of the inspired fraction)\n");
    std::printf("%-10s %9s %9s %9s %9s\n", "period", "X1", "X10", "X20", "X60");
    for (int32_t periodUs : {5000, 10000, 20000, 30000, 50000, 100000}) {
        std::printf("%7.0f ms", periodUs / 1000.0);
        for (int factor : factors) {
            Worst worst[seriesCount] = {};
            run_factor(factor, periodUs, worst);
            double largest = 0;
            for (const Worst& w : worst)
                if (w.percent > largest) largest = w.percent;
            std::printf(" %8.4f%%", largest);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
}

// ---- the cost of one step ----------------------------------------------------------------------

void BM_advance_uptake(benchmark::State& state) {
    prepare_model(1);
    const float dt = static_cast<float>(0.01 / 60);
    for (auto _ : state) {
        advance_uptake(dt, n2o_boost());
        benchmark::DoNotOptimize(uptake);
    }
}
BENCHMARK(BM_advance_uptake);

// The paced step as the main loop runs it: on the unit tests' host its waits cost nothing.
void BM_step_uptake(benchmark::State& state) {
    prepare_model(1);
    baseStep = static_cast<float>(20 / (1092.0 * 110));
    for (auto _ : state) {
        step_uptake();
        benchmark::DoNotOptimize(uptake);
    }
}
BENCHMARK(BM_step_uptake);

} // namespace

int main(int argc, char** argv) {
    print_accuracy_table();
    for (int a = 1; a < argc; ++a)
        if (std::strcmp(argv[a], "--survey") == 0) {
            print_period_survey();
            argv[a] = argv[argc - 1];
            --argc;
            break;
        }
    std::printf("\n");
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
