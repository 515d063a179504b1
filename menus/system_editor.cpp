// The body model's breathing system and age, in a box that works like the patient editor: the
// arrows choose a row and change its value, Enter or Esc close it, F1 asks for the help.
#include <cstdio>

#include "body/body_agents.h"
#include "body/body_model.h"
#include "body/body_patient.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "menus/key_values.h"
#include "menus/menus.h"
#include "menus/patient_values.h"
#include "menus/popup.h"
#include "model/agents.h"
#include "model/sim_clock.h"
#include "platform/platform.h"

namespace {

// Indexed by row number; entry 0 is the title of the box.
const char* const systemLabels[] = {"Breathing system and age", "System", "Fresh gas flow",
                                    "N2O in + N2O series",      "Age",    "Agent used"};
constexpr int16_t lastEditableRow = 4; // the agent used is shown, not edited
constexpr int16_t usedRow = 5;
constexpr int labelColumn = 10;
constexpr int valueColumn = 32;

constexpr double lowestAge = 1, highestAge = 100;
constexpr double lowestCarrier = 0, highestCarrier = 0.70, carrierStep = 0.05;

// Steps below 1 l/min are 0.25 (low and minimal flow), 0.5 above: 0.25 ... 1, 1.5 ... 10.
double next_flow(double flow, int delta) {
    // A flow of exactly 1 takes its step from the direction: up gives 1.5, down gives 0.75.
    // Passing either end continues at the other.
    const double step = (delta > 0 ? flow >= 1.0 : flow > 1.0) ? 0.5 : 0.25;
    double next = flow + delta * step;
    if (next < bodyLowestFreshGasFlow - 1e-9) next = bodyHighestFreshGasFlow;
    if (next > bodyHighestFreshGasFlow + 1e-9) next = bodyLowestFreshGasFlow;
    return next;
}

// Stepping past one bound lands on the other: 0.70 + 0.05 gives 0, and 0 - 0.05 gives 0.70. The
// 1e-9 margin absorbs the rounding of repeated 0.05 steps, which could otherwise make a value at
// the bound wrap one step early.
double wrapped(double value, double lowest, double highest) {
    if (value < lowest - 1e-9) return highest;
    if (value > highest + 1e-9) return lowest;
    return value;
}

// The liquid used of the first displayed agent that is vaporised, with its name.
void used_text(char* text, int size) {
    // Entries are read up to the first empty one, and agents without a liquid form are passed
    // over. The name is cut or padded to 13 characters, so the line is 6 + 4 + 13 = 23 wide, the
    // same as the padded "none" that it may replace.
    for (const DisplayedEntry& entry : displayedAgents.entries) {
        if (entry.agent == 0) break;
        const int slot = entry_slot(entry);
        if (bodyAgents[slot].vapourPerLiquid <= 0) continue;
        std::snprintf(text, size, "%6.1f ml %-13.13s", bodyModel.agentUsedMl[slot],
                      agentNames[slot + 1]);
        return;
    }
    std::snprintf(text, size, "%-23s", "none");
}

// Draws in the current text colour, so the caller picks plain or highlighted first. Texts are
// padded to a fixed width so that a shorter one covers the longer one before it.
void draw_system_value(int16_t row) {
    char text[40] = {};
    switch (row) {
    case 1:
        std::snprintf(text, sizeof text, "%s",
                      breathingSystem.kind == bodyCircle ? "circle         " : "non-rebreathing");
        break;
    case 2:
        std::snprintf(text, sizeof text, "%5.2f l/min", breathingSystem.freshGasFlow);
        break;
    case 3:
        std::snprintf(text, sizeof text, "%3.0f %%", breathingSystem.carrier * 100);
        break;
    case 4:
        std::snprintf(text, sizeof text, "%3.0f years", bodyPatient.age);
        break;
    case usedRow:
        used_text(text, sizeof text);
        break;
    default:
        return;
    }
    output_text_at(row + 2, valueColumn, text);
}

void draw_system_row(int16_t row) {
    output_text_at(row + 2, labelColumn, systemLabels[row]);
    draw_system_value(row);
}

// The old row is redrawn plain before current changes; the highlight colour then stays set, and
// change_system_value relies on it.
void move_highlight(int16_t& current, int16_t to) {
    set_text_colour(patientValueColour);
    draw_system_row(current);
    current = to;
    set_text_colour(patientHighlightColour);
    draw_system_row(current);
}

// MAC follows the age until the run starts; the agent parameters viewer shows it.
void apply_age() {
    // Only the seven built-in agents are rewritten; slot 7, the user agent, keeps the MAC it was
    // given.
    for (int s = 0; s < 7; ++s)
        agentTable[s].mac =
            static_cast<float>(body_mac_at_age(bodyAgents[s].mac40, bodyPatient.age));
}

// Applies one key press to the selected row and redraws only its value. The system kind has two
// states, so Left and Right both toggle it and delta is ignored.
void change_system_value(int16_t row, int delta) {
    switch (row) {
    case 1:
        breathingSystem.kind = breathingSystem.kind == bodyCircle ? bodyNonRebreathing : bodyCircle;
        break;
    case 2:
        breathingSystem.freshGasFlow = next_flow(breathingSystem.freshGasFlow, delta);
        break;
    case 3:
        breathingSystem.carrier =
            wrapped(breathingSystem.carrier + delta * carrierStep, lowestCarrier, highestCarrier);
        break;
    case 4:
        bodyPatient.age = wrapped(bodyPatient.age + delta, lowestAge, highestAge);
        apply_age();
        break;
    default:
        return;
    }
    draw_system_value(row);
}

} // namespace

// Saves the screen under the box, draws all rows, then handles keys until one closes it. Changes
// go straight into the shared records, so Esc keeps them just as Enter does.
void system_editor() {
    // The carrier and the age set up the run: once it runs they are shown, not reached.
    const int16_t lastRow = simulationRunning ? 2 : lastEditableRow;
    void* image = box_open(8, 1, 48, 11, menuTextColour);
    set_text_colour(labelColour);
    output_text_at(2, labelColumn, systemLabels[0]);
    set_text_colour(patientValueColour);
    // The agent used is drawn here too, although the highlight stops at lastRow and never reaches
    // it.
    for (int16_t row = 1; row <= usedRow; ++row)
        draw_system_row(row);
    draw_editor_keys(9, labelColumn);
    set_text_colour(patientHighlightColour);
    draw_system_row(1);

    int16_t current = 1;
    bool helpAsked = false;
    for (;;) {
        const int value = read_dialog_key();
        if (value == charEsc || value == charEnter) break;
        if (is_dialog_help(value)) {
            // The help key has already been consumed, so it is put back for the next console read,
            // after this box has closed.
            console_push_back(keyHelp);
            helpAsked = true;
            break;
        }
        // The highlight runs in a ring over rows 1 to lastRow: 1 to 4 before the run, just 1 and 2
        // during it.
        if (is_dialog_down(value))
            move_highlight(current, current == lastRow ? 1 : current + 1);
        else if (is_dialog_up(value))
            move_highlight(current, current == 1 ? lastRow : current - 1);
        else if (is_dialog_left(value))
            change_system_value(current, -1);
        else if (is_dialog_right(value))
            change_system_value(current, +1);
    }
    // After a help request the menu key is kept, so that the help viewer can open this editor
    // again.
    if (!helpAsked) activeMenuKey = noActiveMenu;
    // The corner must match the one given to box_open, or the saved pixels return to the wrong
    // place; this also frees the image.
    box_close(8, 1, image);
    set_text_colour(patientValueColour);
}
