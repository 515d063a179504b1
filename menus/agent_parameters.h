// The agent parameters viewer and the user agent editor: one shared copy of an agent's record
// and one shared agent number, so the agent last shown in one dialog is the first in the other.
#pragma once

#include <cstdint>

#include "model/agents.h"

// parameterAgent and userAgentDefined are declared in menus/menus.h.
extern AgentRecord workRecord;         // the record the dialogs show and the editor changes
extern const char* shownAgentName;     // the agentNames entry of parameterAgent
extern const char* parameterLabels[6]; // entry 0 set by each dialog when it opens

void load_parameter_agent(int16_t agent);
void draw_parameter_value(int16_t row);
void draw_parameter_values();
void step_parameter_agent(int16_t delta);
void step_parameter_value(int16_t row, int16_t delta);
void enter_user_agent_name();
void read_text_field(int16_t maxLength, char* buffer, int16_t row, int16_t column);
