/*
 * Puts the program's global state back part by part, so that tests sharing one process do not
 * depend on their order.
 */
#include "tests/support/program_state.h"

#include "display/graphics.h"
#include "display/pages.h"
#include "display/plots.h"
#include "menus/menus.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "recorder/recorder.h"
#include "shell/simulation.h"
#include "tests/support/test_host.h"

void reset_program_state() {
    test_host_reset();
    graphics_reset();
    set_video_mode(16);
    agents_reset();
    patient_reset();
    uptake_reset();
    sim_clock_reset();
    simulation_reset();
    pages_reset();
    plots_reset();
    menus_reset();
    recorder_reset();
}

void reset_to_run_start() {
    reset_program_state();
    // These steps follow the reset, so that they work from the start-up values and their results
    // are not reset afterwards.
    init_n2o_decay_rate();
    compute_mac_scales();
    apply_size_factor();
    compute_time_constants();
}
