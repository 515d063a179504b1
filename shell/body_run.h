// The body model run by the program: its agents in the agent table (so the menus, the agent
// parameters viewer and the display show them), the patient's details handed to it, and its
// results handed to the display's state after every step.
#pragma once

// At start-up with the body model chosen: its agents, names and patient defaults.
void body_run_install();
// When the simulation starts: the patient's fixed details, MAC at the patient's age, the user
// agent.
void body_run_start();
// One step of dt minutes at the dials the inspired setting gives; the results into `uptake`.
void body_run_step(double dt);
// The hypoxic guard: false, after saying why, when raising the inspired setting would leave a
// displayed series' fresh gas with less than 25 % oxygen (nitrous oxide alone, or an agent in
// its carrier at a high setting); the setting then stays where it is.
bool body_run_raise_allowed();
