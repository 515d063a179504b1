// The patient editor: six details in a box, the arrows to choose a row and to change its value.
#include "display/graphics.h"
#include "display/pages.h"
#include "menus/key_values.h"
#include "menus/menus.h"
#include "menus/patient_values.h"
#include "menus/popup.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "platform/platform.h"

namespace {

const char* const patientLabels[7] = {
    "Patient details",      "Weight", "Sex", "Build", "Cardiac output", "Minute volume",
    "Respiratory frequency"};

constexpr int16_t lastPatientRow = 6;
constexpr int labelColumn = 10;

// A row's label and value in the current text colour.
void draw_patient_row(int16_t row) {
    output_text_at(row + 2, labelColumn, patientLabels[row]);
    draw_patient_value(row);
}

void move_highlight(int16_t& current, int16_t to) {
    set_text_colour(patientValueColour);
    draw_patient_row(current);
    current = to;
    set_text_colour(patientHighlightColour);
    draw_patient_row(current);
}

} // namespace

void patient_editor() {
    // Weight, sex and build size the patient when the simulation starts; after that they are
    // shown but cannot be reached.
    const int16_t firstRow = simulationRunning ? 4 : 1;
    void* image = box_open(8, 1, 38, 12, menuTextColour);
    set_text_colour(labelColour);
    output_text_at(2, labelColumn, patientLabels[0]);
    set_text_colour(patientValueColour);
    for (int16_t row = 1; row <= lastPatientRow; ++row)
        draw_patient_row(row);
    draw_editor_keys(10, labelColumn);
    set_text_colour(patientHighlightColour);
    draw_patient_row(firstRow);

    int16_t current = firstRow;
    bool helpAsked = false;
    for (;;) {
        const int value = read_dialog_key();
        if (value == charEsc) break;
        if (is_dialog_help(value)) {
            console_push_back(keyHelp);
            helpAsked = true;
            break;
        }
        if (is_dialog_down(value)) {
            move_highlight(current, current == lastPatientRow ? firstRow : current + 1);
        } else if (is_dialog_up(value)) {
            move_highlight(current, current == firstRow ? lastPatientRow : current - 1);
        } else if (is_dialog_left(value)) {
            change_patient_parameter(current, -1);
        } else if (is_dialog_right(value)) {
            change_patient_parameter(current, +1);
        }
        if (value == charEnter) break;
    }
    // After a help request activeMenuKey stays 'p', so the help viewer brings the editor back.
    if (!helpAsked) activeMenuKey = noActiveMenu;
    box_close(8, 1, image);
    set_text_colour(patientValueColour);
}
