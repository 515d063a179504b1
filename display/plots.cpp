#include "display/plots.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/clock_readout.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "model/agents.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "platform/platform.h"
#include "shell/exit.h"

int16_t sampleIndex = 0;
int16_t rescaleLimit = 60;
uint8_t* inspiredHistory = nullptr;
uint8_t* arterialHistory[16] = {};
uint8_t* brainHistory[16] = {};
uint8_t* muscleHistory[16] = {};
uint8_t* fatHistory[16] = {};
int16_t lastInspiredPoint[2] = {20, 315};

namespace {
constexpr int historyEntries = 600;
constexpr uint8_t zeroLevel = 215; // level of zero pressure: y = 315
constexpr uint8_t checkerMask[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

uint8_t* const* const organHistories[4] = {arterialHistory, brainHistory, muscleHistory,
                                           fatHistory};

// Truncation toward zero into a 32-bit integer; NaN counts as zero and huge values saturate,
// so a failed model value never makes the conversion undefined.
int32_t trunc_to_int(long double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0L) return 2147483647;
    if (value <= -2147483648.0L) return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

// Pixels per simulated minute on the time axis, held in single precision.
float minute_scale() {
    return static_cast<float>(600.0 / static_cast<double>(trendSpan));
}

// The product of an entry (at most 599) and a single-precision scale is exact in double.
int entry_x(int n, float xs) {
    return 20 + static_cast<int>(static_cast<double>(n) * static_cast<double>(xs));
}

uint8_t* fill_history(int16_t code) {
    uint8_t* history = static_cast<uint8_t*>(dos_alloc(historyEntries));
    if (!history) program_exit(code);
    // All entries start at zero pressure; only entry 0 is ever read before it is written.
    std::memset(history, zeroLevel, historyEntries);
    return history;
}
} // namespace

void plots_reset() {
    sampleIndex = 0;
    rescaleLimit = 60;
    lastInspiredPoint[0] = 20;
    lastInspiredPoint[1] = 315;
    if (inspiredHistory) std::memset(inspiredHistory, zeroLevel, historyEntries);
    for (uint8_t* const* table : organHistories)
        for (int s = 0; s < seriesCount; ++s)
            if (table[s]) std::memset(table[s], zeroLevel, historyEntries);
}

void allocate_histories() {
    inspiredHistory = fill_history(exitNoInspiredHistory);
    for (int s = 0; s < seriesCount; ++s) {
        arterialHistory[s] = fill_history(exitNoArterialHistory);
        brainHistory[s] = fill_history(exitNoBrainHistory);
        muscleHistory[s] = fill_history(exitNoMuscleHistory);
        fatHistory[s] = fill_history(exitNoFatHistory);
    }
}

void draw_bar_column(int16_t k, const float* values) {
    set_active_page(0);
    // Bars are drawn only while the simulation runs, when at least one agent is displayed.
    if (displayedAgents.displayedCount == 0 || k < 1 || k > 6) return;
    const int w = 30 / displayedAgents.displayedCount;
    int x = k == 1 ? 48 : 88 * k + 8;
    double value = 0;
    for (int e = 0; e < 3; ++e) {
        const DisplayedEntry& entry = displayedAgents.entries[e];
        if (entry.agent == 0) continue;
        const int x2 = x + w - 2;
        value = values[entry_series(entry)];
        const long double height =
            static_cast<long double>(value) / macScale[entry_slot(entry)] * 25 / 20;
        const int16_t y = static_cast<int16_t>(315 - trunc_to_int(height));
        uint16_t& top = barTops[k][e];
        // A rising bar is extended in its colour; a falling or steady one is cut in colour 0,
        // down to and including its new top row.
        set_colour(static_cast<uint16_t>(y) < top ? agentColour[entry.agent] : 0);
        if (entry.withN2O) set_fill_mask(checkerMask);
        fill_rectangle(x, y, x2, top);
        set_fill_mask(nullptr);
        top = static_cast<uint16_t>(y);
        x = x2 + 2;
    }
    if (displayedAgents.displayedCount == 1 && k >= 2) {
        char text[32] = {};
        std::snprintf(text, sizeof text, "%01.1f%%", 100.0 * value);
        set_text_position(3, 11 * k);
        set_text_colour(agentColour[displayedAgents.entries[0].agent]);
        output_text(text);
        // The text cells cover the header band's upper edge.
        set_colour(frameColour);
        draw_line(0, 28, 620, 28);
    }
}

void draw_bar_columns() {
    draw_bar_column(1, uptake.inspired);
    draw_bar_column(2, uptake.alveolar);
    draw_bar_column(3, uptake.venous);
    draw_bar_column(4, uptake.brain);
    draw_bar_column(5, uptake.muscle);
    draw_bar_column(6, uptake.fat);
}

void plot_pass() {
    pauseStartMs = clock_ms();
    const int16_t minuteBegun = advance_clock(sampleIndex);
    plotDue = 0;
    draw_bar_column(2, uptake.alveolar);
    draw_bar_column(3, uptake.venous);
    draw_bar_column(4, uptake.brain);
    draw_bar_column(5, uptake.muscle);
    draw_bar_column(6, uptake.fat);
    // The inspired curve shows series 0: its level is the dose in multiples of MAC.
    record_level(uptake.inspired[0], inspiredHistory, 0);
    plot_inspired_segment(sampleIndex, inspiredHistory);
    if (minuteBegun) {
        for (int i = 0; i < simulatedAgentCount; ++i) {
            const int16_t slot = static_cast<int16_t>(i);
            for (int s = i; s < seriesCount; s += agentSlots) {
                record_level(uptake.arterial[s], arterialHistory[s], slot);
                record_level(uptake.brain[s], brainHistory[s], slot);
                record_level(uptake.muscle[s], muscleHistory[s], slot);
                record_level(uptake.fat[s], fatHistory[s], slot);
            }
        }
        for (int16_t o = 0; o < 4; ++o)
            if (organShown[o]) plot_organ_segments(o, sampleIndex, organHistories[o]);
    }
    if (sampleIndex > rescaleLimit) {
        rescaleLimit = static_cast<int16_t>(rescaleLimit + 60);
        redraw_trend_page();
    }
    set_active_page(visualPage);
    // The time spent drawing is not simulated time.
    lastClockMs += clock_ms() - pauseStartMs;
}

void record_level(float value, uint8_t* history, int16_t slot) {
    if (sampleIndex < 0 || sampleIndex >= historyEntries) return;
    const int32_t level = trunc_to_int(215.0L - static_cast<long double>(value) / macScale[slot]);
    // Above 215/40 MAC the level stays at the top of the byte's range instead of wrapping.
    history[sampleIndex] = static_cast<uint8_t>(level < 0 ? 0 : level > 255 ? 255 : level);
}

void plot_inspired_segment(int16_t n, const uint8_t* history) {
    set_active_page(1);
    const float xs = minute_scale();
    set_colour(labelColour);
    if (n < 0 || n >= historyEntries) return;
    if (n == 0) {
        lastInspiredPoint[0] = 20;
        lastInspiredPoint[1] = 315;
    }
    move_to(lastInspiredPoint[0], lastInspiredPoint[1]);
    const int x = entry_x(n, xs);
    const int y = 100 + history[n];
    lastInspiredPoint[0] = static_cast<int16_t>(x);
    lastInspiredPoint[1] = static_cast<int16_t>(y);
    line_to(x, y);
}

void plot_organ_segments(int16_t o, int16_t n, uint8_t* const* table) {
    const float xs = minute_scale();
    set_active_page(1);
    if (n < 0 || n >= historyEntries || o < 0 || o > 3) return;
    for (int e = 0; e < 3; ++e) {
        const DisplayedEntry& entry = displayedAgents.entries[e];
        if (entry.agent == 0) break;
        set_colour(agentColour[entry.agent]);
        if (entry.withN2O) set_line_style(0x2222);
        const int s = entry_series(entry);
        if (n == 0)
            move_to(20, 315);
        else
            move_to(entry_x(n - 1, xs), 100 + table[s][n - 1]);
        line_to(entry_x(n, xs), 100 + table[s][n]);
        set_line_style(0xFFFF);
        if (n != 0) {
            // Marks every 100 pixels along the curve, 10 pixels apart between the entries.
            const int d = entry_x(n, xs) - 20;
            if (d % 100 == 10 * e) put_image(d + 16, table[s][n] + 93, organMarkImages[o], putOr);
        }
    }
}

void redraw_trend_page() {
    set_active_page(1);
    draw_trend_page_frame();
    for (int16_t i = 0; i <= sampleIndex; ++i) {
        plot_inspired_segment(i, inspiredHistory);
        for (int16_t o = 0; o < 4; ++o)
            if (organShown[o]) plot_organ_segments(o, i, organHistories[o]);
    }
}
