// Every part of the program back to its start-up values, for a fixture or a benchmark that must
// not see what an earlier one left behind.
#pragma once

// The test host (time 0, empty key ring), the screen (mode 16, both pages black, page 0 active
// and on view), the agents, the patient, the model, the simulated clock and the pacing, the
// pages, the plots and the menus' own state. Digit images and histories stay allocated.
void reset_program_state();

// reset_program_state, then what a run's start computes before any step: the N2O decay rate,
// the MAC scales, the size factor and the time constants of the default patient.
void reset_to_run_start();
