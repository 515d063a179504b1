/*
 * Turns waiting keys into menu calls, page changes and steps of the inspired setting. The main
 * loop calls the dispatcher when a key waits; it empties the buffer and returns 1 when the
 * inspired values must be worked out and shown again. Time spent here is added to lastClockMs, so
 * an open menu does not advance the simulation's clock.
 */
#include "shell/keys.h"

#include "body/body_choice.h"
#include "display/body_line.h"
#include "display/clock_readout.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "display/plots.h"
#include "menus/key_values.h"
#include "menus/menus.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "platform/platform.h"
#include "shell/body_run.h"
#include "shell/simulation.h"

namespace {
constexpr double inspiredLowest = 0.0;
// Five MAC, as 0.01 is one MAC.
constexpr double inspiredHighest = 0.05;

void lower_inspired_setting() {
    inspiredSetting = static_cast<float>(static_cast<double>(inspiredSetting) - inspiredStep);
    if (inspiredSetting < inspiredLowest) inspiredSetting = static_cast<float>(inspiredLowest);
}

// The limit is tested before the addition, so one press can pass 0.05 slightly.
void raise_inspired_setting() {
    // From 0.0495 a press gives 0.0505, and the next press brings it back to 0.05.
    if (inspiredSetting >= inspiredHighest)
        inspiredSetting = static_cast<float>(inspiredHighest);
    else
        inspiredSetting = static_cast<float>(static_cast<double>(inspiredSetting) + inspiredStep);
}

// After the agent menu while the simulation runs: everything that shows the displayed agents.
void redraw_after_agent_menu() {
    // The trend page is redrawn once in either case: first when it is on view, otherwise last.
    if (visualPage == 1) redraw_trend_page();
    draw_bar_columns();
    // 51 blanks erase the column readouts.
    output_text_at(3, 21, "                                                   ");
    // The blanks in text row 3 also wipe the header band's upper edge, so the line must follow
    // them.
    set_colour(frameColour);
    draw_line(0, 28, 620, 28);
    if (visualPage == 0) redraw_trend_page();
}
} // namespace

int16_t read_key() {
    const int ch = fold_lower(console_read_byte());
    // A zero byte announces an extended key; the byte after it is the scan code and is not folded
    // to lower case.
    if (ch == 0) return extended_key(console_read_byte());
    return static_cast<int16_t>(ch);
}

int16_t key_dispatch() {
    int16_t result = 0;
    pauseStartMs = clock_ms();
    while (console_key_waiting()) {
        const int16_t key = read_key();
        // Set for each key, because the main loop draws on page 0 and an earlier key may have
        // changed the page on view.
        set_active_page(visualPage);
        switch (key) {
        case charEsc:
        case menuKeyExit:
            activeMenuKey = menuKeyExit;
            exit_menu();
            // After a failed step the user can only quit or restart.
            if (calculationFailed) console_push_back(menuKeyExit);
            break;
        case keypadDown:
        case extended_key(scanDown):
            activeMenuKey = noActiveMenu;
            lower_inspired_setting();
            result = 1;
            break;
        case keypadUp:
        case extended_key(scanUp):
            activeMenuKey = noActiveMenu;
            // Asked before anything else changes: a refused press neither starts the simulation
            // nor moves the setting.
            if (bodyModelChosen && !body_run_raise_allowed()) break;
            // The first Up starts the simulation if an agent is displayed. The calibration steps
            // inside start_simulation therefore run at the setting before this press.
            if (!simulationRunning && displayedAgents.displayedCount != 0) start_simulation();
            raise_inspired_setting();
            result = 1;
            break;
        case menuKeyAgent:
            activeMenuKey = menuKeyAgent;
            agent_menu();
            clear_bar_columns();
            if (simulationRunning) {
                redraw_after_agent_menu();
                result = 1;
            }
            break;
        case keyChangePage:
            activeMenuKey = noActiveMenu;
            toggle_visual_page();
            break;
        case keyHelp:
        case extended_key(scanF1):
            help_viewer();
            result = 1;
            break;
        case menuKeyOrgans:
            // The organ menu lies over the trend page's legend: only there does o mean it.
            if (visualPage == 1) {
                activeMenuKey = menuKeyOrgans;
                organ_menu();
                if (simulationRunning) redraw_trend_page();
            }
            break;
        case menuKeyPatient:
            activeMenuKey = menuKeyPatient;
            patient_editor();
            // Before the start this can wait, since start_simulation computes the constants
            // itself.
            if (simulationRunning) compute_time_constants();
            break;
        case menuKeySystem:
            if (!bodyModelChosen) break; // the classic model has no breathing system
            activeMenuKey = menuKeySystem;
            system_editor();
            draw_body_system_line();
            break;
        case menuKeyClock:
            activeMenuKey = menuKeyClock;
            clock_menu();
            draw_speed_label();
            break;
        default:
            break; // every other key is read and ignored
        }
    }
    // A menu open for 4000 ms moves lastClockMs 4000 ms on.
    lastClockMs += clock_ms() - pauseStartMs;
    return result;
}
