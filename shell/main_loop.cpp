#include "shell/main_loop.h"

#include <cmath>
#include <cstdio>

#include "body/body_choice.h"
#include "display/body_line.h"
#include "display/digits.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "display/plots.h"
#include "menus/key_values.h"
#include "model/agents.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "recorder/recorder.h"
#include "shell/body_run.h"
#include "shell/keys.h"
#include "shell/simulation.h"

void detect_machine() {
    const uint8_t model = bios_model_byte();
    if (model != modelByteAt && model != 0xF8) return; // other machines are never classed fast
    fastMachine = (bios_equipment_word() & equipmentCoprocessor) ? 1 : 0;
    if (bios_speed_test_count() > 43000) fastMachine = 1;
}

void inspired_readout_text(float mac, char* text, size_t size) {
    // The setting in whole steps and the MAC in hundredths of a per cent, as the menus show
    // them: the dose's per cent in thousandths, rounded half up to tenths. The float product
    // that the model takes in carries the steps' noise (0.999999942 MAC reached downwards
    // against 1.00000007 upwards), which would round one dose two ways.
    const long steps = std::lround(static_cast<double>(inspiredSetting) / inspiredStep);
    const long macHundredths = std::lround(static_cast<double>(mac) * 100.0);
    const long tenths = (steps * macHundredths + 50) / 100;
    std::snprintf(text, size, "%ld.%ld%% ", tenths / 10, tenths % 10);
}

void recompute_inspired() {
    for (int s = 0; s < simulatedAgentCount; ++s) {
        const float value = static_cast<float>(static_cast<double>(inspiredSetting) *
                                               static_cast<double>(agentTable[s].mac));
        uptake.inspired[s] = value;
        uptake.inspired[s + 8] = value;
    }
    output_text_at(3, 2, "              ");
    set_text_position(3, 2);
    for (const DisplayedEntry& entry : displayedAgents.entries) {
        if (entry.agent == 0) break;
        // The readout of an entry given with N2O shows the same value as the agent alone.
        char text[32];
        inspired_readout_text(agentTable[entry.agent - 1].mac, text, sizeof text);
        set_text_colour(agentColour[entry.agent]);
        output_text(text);
    }
    // Text row 3 covers the header band's upper edge; draw it again.
    set_colour(frameColour);
    draw_line(0, 28, 620, 28);
    draw_bar_column(1, uptake.inspired);
}

void vapora_main() {
    init_screen();
    detect_machine();
    init_n2o_decay_rate();
    if (bodyModelChosen) body_run_install();
    load_digit_images();
    draw_pages();
    if (bodyModelChosen) draw_body_system_line();
    // With no key waiting the agent menu is the first thing the user sees.
    if (!console_key_waiting()) console_push_back(menuKeyAgent);
    allocate_histories();
    draw_bar_grid();
    clear_bar_columns();

    int16_t recomputeNeeded = 0;
    for (;;) {
        if (console_key_waiting()) recomputeNeeded = key_dispatch();
        if (simulationRunning) {
            set_active_page(0);
            if (recomputeNeeded) {
                recompute_inspired();
                recomputeNeeded = 0;
            }
            step_uptake();
            if (plotDue) {
                plot_pass();
                // What a circle lets the patient inspire moves between key presses.
                if (bodyModelChosen) {
                    draw_bar_column(1, uptake.inspired);
                    draw_body_system_line();
                }
            }
            recorder_pass_end(); // a sample when the clock has moved
        }
        // The loop itself never waits; the host may, until a key comes or the next step is due.
        if (!console_key_waiting()) host_pass_end(simulationRunning != 0, next_step_due_us());
    }
}
