// The values column of the patient editor, and a change of one detail as the editor makes it.
#pragma once

#include <cstdint>

#include "display/pages.h"

constexpr int16_t patientValueColour = menuTextColour;      // the rows not selected
constexpr int16_t patientHighlightColour = highlightColour; // the selected row

// The value of row 1..6 in the current text colour; any other row draws nothing.
void draw_patient_value(int16_t row);
// Steps the detail of a row in the model and redraws it. A weight change also rewrites the
// cardiac output it sets, drawn plain, before the weight row is drawn highlighted again.
void change_patient_parameter(int16_t row, int16_t delta);
