// The two pages' fixed content: menu bar, frames, scales, grid, legends, agent line; the page
// switch.
#pragma once

#include <cstdint>

#include "display/graphics.h"

extern int16_t visualPage;

constexpr int hotKeyColour = colourLightRed;
constexpr int menuTextColour = colourLightCyan; // also the text of the dialogs and lists
constexpr int frameColour = colourWhite;
constexpr int labelColour = colourWhite;
constexpr int speedLabelColour = colourLightRed;
constexpr int highlightColour = colourYellow; // the selected row of a dialog, a list's hints
constexpr int titleColour = colourLightGreen; // a list's title and the clock readout
extern const uint8_t agentColour[9];          // by agent number 1..8

extern const uint8_t organMarkGlyphs[4];
extern uint8_t organShown[4]; // Arterial, Brain, Muscle, Fat
// The organ lines of the legend, which are also the organ menu's lines over it.
extern const char* const organItemTexts[4];
extern uint8_t organMarkImages[4][60]; // 8x14 images, captured at start-up
extern uint16_t trendSpan;             // minutes the trend page's time axis spans
extern uint16_t barTops[7][3];         // by bar column 1..6 and displayed entry

void pages_reset(); // program-start values (tests)
void init_screen();
void draw_pages();
void draw_menu_bar();
void draw_bar_page_frame();
void draw_bar_grid();
void draw_trend_page_frame();
void capture_organ_marks();
void draw_organ_marks();
void draw_organ_legend();
void draw_agent_line();
void clear_bar_columns();
void toggle_visual_page();
