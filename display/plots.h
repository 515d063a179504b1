// The moving content: bars of the bar page, curves and histories of the trend page.
#pragma once

#include <cstdint>

extern int16_t sampleIndex;
extern int16_t rescaleLimit;
extern uint8_t* inspiredHistory;
extern uint8_t* arterialHistory[16];
extern uint8_t* brainHistory[16];
extern uint8_t* muscleHistory[16];
extern uint8_t* fatHistory[16];
extern int16_t lastInspiredPoint[2];

void plots_reset(); // program-start values (tests); the histories stay allocated
void allocate_histories();
void draw_bar_column(int16_t k, const float* values);
// All six columns in order, from the model's inspired, alveolar, venous, brain, muscle and fat.
void draw_bar_columns();
void plot_pass();
void record_level(float value, uint8_t* history, int16_t slot);
void plot_inspired_segment(int16_t n, const uint8_t* history);
void plot_organ_segments(int16_t o, int16_t n, uint8_t* const* table);
void redraw_trend_page();
