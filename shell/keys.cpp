#include "shell/keys.h"

#include "display/clock_readout.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "display/plots.h"
#include "menus/menus.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "platform/platform.h"
#include "shell/main_loop.h"
#include "shell/simulation.h"

int16_t activeMenuKey = ' ';

namespace {
constexpr double inspiredLowest = 0.0;
constexpr double inspiredHighest = 0.05;
constexpr double inspiredStep = 0.001;

// After the agent menu while the simulation runs: everything that shows the displayed agents.
void redraw_after_agent_menu() {
    if (visualPage == 1) redraw_trend_page();
    draw_bar_columns();
    // 51 blanks erase the column readouts.
    output_text_at(3, 21, "                                                   ");
    set_colour(frameColour);
    draw_line(0, 28, 620, 28);
    if (visualPage == 0) redraw_trend_page();
}
} // namespace

int16_t read_key() {
    const int ch = fold_lower(console_read_byte());
    if (ch == 0) return static_cast<int16_t>(256 + console_read_byte());
    return static_cast<int16_t>(ch);
}

int16_t key_dispatch() {
    int16_t result = 0;
    pauseStartMs = clock_ms();
    while (console_key_waiting()) {
        const int16_t key = read_key();
        set_active_page(visualPage);
        switch (key) {
        case 27:
        case 'e':
            activeMenuKey = 'e';
            exit_menu();
            // After a failed step the user can only quit or restart.
            if (calculationFailed) console_push_back('e');
            break;
        case '2':
        case 256 + 80: // Down
            activeMenuKey = ' ';
            inspiredSetting =
                static_cast<float>(static_cast<double>(inspiredSetting) - inspiredStep);
            if (inspiredSetting < inspiredLowest)
                inspiredSetting = static_cast<float>(inspiredLowest);
            result = 1;
            break;
        case '8':
        case 256 + 72: // Up
            activeMenuKey = ' ';
            if (!simulationRunning && displayedAgents.displayedCount != 0) start_simulation();
            // The limit is tested before the addition, so one press can pass 0.05 slightly.
            if (inspiredSetting >= inspiredHighest)
                inspiredSetting = static_cast<float>(inspiredHighest);
            else
                inspiredSetting =
                    static_cast<float>(static_cast<double>(inspiredSetting) + inspiredStep);
            result = 1;
            break;
        case 'a':
            activeMenuKey = 'a';
            agent_menu();
            clear_bar_columns();
            if (simulationRunning) {
                redraw_after_agent_menu();
                result = 1;
            }
            break;
        case 'c':
            activeMenuKey = ' ';
            toggle_visual_page();
            break;
        case 'h':
        case 256 + 59: // F1
            help_viewer();
            result = 1;
            break;
        case 'o':
            // The organ menu lies over the trend page's legend: only there does o mean it.
            if (visualPage == 1) {
                activeMenuKey = 'o';
                organ_menu();
                if (simulationRunning) redraw_trend_page();
            }
            break;
        case 'p':
            activeMenuKey = 'p';
            patient_editor();
            if (simulationRunning) compute_time_constants();
            break;
        case 't':
            activeMenuKey = 't';
            clock_menu();
            draw_speed_label();
            break;
        default:
            break; // every other key is read and ignored
        }
    }
    lastClockMs += clock_ms() - pauseStartMs;
    return result;
}
