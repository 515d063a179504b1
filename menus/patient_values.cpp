/*
 * Formats one detail of the shared patient record for the editor's values column, and passes a
 * key's step to the model before reading the record back, so the screen shows the value the model
 * kept after any wrap.
 */
#include "menus/patient_values.h"

#include <cstdio>

#include "display/graphics.h"
#include "model/patient.h"

void draw_patient_value(int16_t row) {
    // Every text of one row has the same length, so a new value covers the old one.
    char text[24] = {};
    switch (row) {
    case 1:
        std::snprintf(text, sizeof text, "%5.1f kg", static_cast<double>(patient.weight));
        break;
    case 2:
        std::snprintf(text, sizeof text, "%s", patient.sex == sexMale ? "male  " : "female");
        break;
    case 3:
        // The build moves in whole steps of 5 between 10 and 25, so the cast to int loses nothing.
        switch (static_cast<int>(patient.build)) {
        case 10:
            std::snprintf(text, sizeof text, "thin  ");
            break;
        case 15:
            std::snprintf(text, sizeof text, "normal");
            break;
        case 20:
            std::snprintf(text, sizeof text, "fat   ");
            break;
        case 25:
            std::snprintf(text, sizeof text, "obese ");
            break;
        default:
            break; // no word for any other build
        }
        break;
    case 4:
        std::snprintf(text, sizeof text, "%3.1f l/min", static_cast<double>(patient.cardiacOutput));
        break;
    case 5:
        std::snprintf(text, sizeof text, "%3.1f l/min", static_cast<double>(patient.minuteVolume));
        break;
    case 6:
        std::snprintf(text, sizeof text, "%3.1i breaths/min", patient.respiratoryFrequency);
        break;
    default:
        return; // no row of the editor: nothing is drawn
    }
    output_text_at(row + 2, 32, text);
}

void change_patient_parameter(int16_t row, int16_t delta) {
    step_patient_parameter(row, delta);
    // The model derives cardiac output from weight: 75 kg gives 0.0714 * 75 = 5.355, shown as 5.4.
    // Row 4 is not selected here, so the highlight colour must be back before the weight is drawn.
    if (row == 1) {
        set_text_colour(patientValueColour);
        draw_patient_value(4);
        set_text_colour(patientHighlightColour);
    }
    draw_patient_value(row);
}
