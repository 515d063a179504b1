// The menus and dialogs the key dispatcher opens.
#pragma once

#include <cstdint>

// The menu the last command key opened (menuKeyAgent, ... or noActiveMenu, menus/key_values.h):
// the help viewer pushes it back, so that the menu it was asked from opens again.
extern int16_t activeMenuKey;

// Agent selection
void agent_menu();
void toggle_displayed_agent(int16_t line);
uint8_t count_displayed_agents();
void compact_displayed_agents();
int16_t is_agent_displayed(int16_t line);

// Exit, time and organ menus
extern uint8_t clockSpeedMarks[3];
void exit_menu();
void clock_menu();
void organ_menu();

// Patient details editor
void patient_editor();
// The body model's breathing system and age (key s, with the body model only)
void system_editor();

// Agent parameters viewer and user agent editor
extern int16_t parameterAgent;
extern int16_t userAgentDefined;
extern uint32_t userAgentDefinitions; // how often the user agent was stored
void agent_parameters_viewer();
int16_t user_agent_editor();

// Help viewer
void help_viewer();
int16_t help_page_prompt();

void menus_reset(); // program-start values of the menus' own state (tests)
