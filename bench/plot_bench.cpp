// The cost of one plotting pass (bars, clock readout, inspired curve, and at a minute boundary
// the organ curves) and of a full trend-page redraw on the 600-minute axis, on the test host.
#include <benchmark/benchmark.h>

#include "display/digits.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "display/plots.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "tests/support/program_state.h"

namespace {

// Start-up as far as the display goes, a running simulation with `count` agents displayed
// (the last one with nitrous oxide when there are three) and model values that move.
void prepare(int count) {
    reset_program_state();
    init_screen();
    if (!digitImages) load_digit_images();
    draw_pages();
    if (!inspiredHistory) allocate_histories();
    draw_bar_grid();
    clear_bar_columns();
    compute_mac_scales();
    for (int e = 0; e < count; ++e)
        displayedAgents.entries[e] = {static_cast<uint8_t>(e + 1), static_cast<uint8_t>(e == 2)};
    displayedAgents.displayedCount = static_cast<uint8_t>(count);
    organShown[0] = organShown[1] = organShown[2] = organShown[3] = 1;
    simulationRunning = 1;
    for (int s = 0; s < seriesCount; ++s)
        uptake.inspired[s] = 0.01f * agentTable[s % 8].mac;
}

// Values that rise and fall a little from pass to pass, so bars are extended and cut.
void wobble(int pass) {
    const float f = 0.002f * static_cast<float>(pass % 200);
    for (int s = 0; s < seriesCount; ++s) {
        const float mac = agentTable[s % 8].mac;
        uptake.alveolar[s] = (0.6f + f) * 0.01f * mac;
        uptake.arterial[s] = (0.55f + f) * 0.01f * mac;
        uptake.venous[s] = (0.3f + f) * 0.01f * mac;
        uptake.brain[s] = (0.4f + f) * 0.01f * mac;
        uptake.muscle[s] = (0.2f + f) * 0.01f * mac;
        uptake.fat[s] = (0.05f + f) * 0.01f * mac;
    }
}

// Passes with moving values. The index stays below the first rescale so that no pass redraws
// the whole page.
void plot_passes(benchmark::State& state) {
    int pass = 0;
    for (auto _ : state) {
        wobble(++pass);
        if (sampleIndex >= 59) {
            sampleIndex = 1;
            rescaleLimit = 60;
        }
        plot_pass();
    }
}

// One pass at real time; one pass in 60 begins a minute.
void BM_PlotPass(benchmark::State& state) {
    prepare(static_cast<int>(state.range(0)));
    plot_passes(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlotPass)->Arg(1)->Arg(3);

// One pass at X60: every pass begins a minute and draws every shown organ's segments.
void BM_PlotPassMinute(benchmark::State& state) {
    prepare(static_cast<int>(state.range(0)));
    clockSpeed = 2;
    fastMachine = 1;
    plot_passes(state);
}
BENCHMARK(BM_PlotPassMinute)->Arg(1)->Arg(3);

// The pass that crosses minute 541 and so redraws the trend page on the 600-minute axis.
void BM_PlotPassRescale(benchmark::State& state) {
    prepare(static_cast<int>(state.range(0)));
    wobble(1);
    for (auto _ : state) {
        sampleIndex = 540;
        rescaleLimit = 540;
        simulatedClock.simSeconds = 59;
        plot_pass();
    }
    state.counters["trendSpan"] = trendSpan;
}
BENCHMARK(BM_PlotPassRescale)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// The whole trend page at sampleIndex 599: frame, 600 inspired segments and, for three agents
// and all four organs, 7200 organ segments.
void BM_RedrawTrendPage(benchmark::State& state) {
    prepare(static_cast<int>(state.range(0)));
    for (int16_t n = 0; n < 600; ++n) {
        sampleIndex = n;
        wobble(n);
        record_level(uptake.inspired[0], inspiredHistory, 0);
        for (int s = 0; s < seriesCount; ++s) {
            record_level(uptake.arterial[s], arterialHistory[s], static_cast<int16_t>(s % 8));
            record_level(uptake.brain[s], brainHistory[s], static_cast<int16_t>(s % 8));
            record_level(uptake.muscle[s], muscleHistory[s], static_cast<int16_t>(s % 8));
            record_level(uptake.fat[s], fatHistory[s], static_cast<int16_t>(s % 8));
        }
    }
    sampleIndex = 599;
    for (auto _ : state)
        redraw_trend_page();
    state.counters["trendSpan"] = trendSpan;
}
BENCHMARK(BM_RedrawTrendPage)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
