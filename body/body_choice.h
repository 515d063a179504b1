// Which model the program runs: the compartment model of model/ (classic, the default) or the
// body model of this room. Chosen once, before start-up, by the host's command line or script.
#pragma once

#include <cstdint>

extern uint8_t bodyModelChosen; // 0 classic, 1 the body model

// "body" or "classic"; false for any other name, and the choice is left as it was.
bool body_choose_model(const char* name);
const char* body_chosen_model_name(); // "body" or "classic"
