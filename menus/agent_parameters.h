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
// The field of workRecord that parameter row 1 to 5 shows; nullptr for any other row.
float* parameter_field(int16_t row);
// The editor's Enter with a name typed into userAgentName (first byte 1 to 127): its first
// letter made a capital, workRecord stored as the user agent, shown next by the dialogs.
void store_user_agent();
void draw_parameter_value(int16_t row);
void draw_parameter_values();
void step_parameter_agent(int16_t delta);
void step_parameter_value(int16_t row, int16_t delta);
void enter_user_agent_name();
void read_text_field(int16_t maxLength, char* buffer, int16_t row, int16_t column);
