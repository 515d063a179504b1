#include "menus/agent_parameters.h"

#include <cstdio>
#include <cstring>

#include "display/graphics.h"
#include "display/pages.h"
#include "menus/key_values.h"
#include "menus/menus.h"
#include "menus/popup.h"
#include "platform/platform.h"

// parameterAgent and userAgentDefined live in menus/menus_state.cpp, next to menus_reset.
AgentRecord workRecord;
const char* shownAgentName = "";
const char* parameterLabels[6] = {
    "", "MAC", "blood / gas", "brain / blood", "muscle / blood", "fat / blood"};

namespace {

constexpr int16_t lastParameterRow = 5;
constexpr int labelColumn = 30;
constexpr int nameColumn = 41;
constexpr int valueColumn = 50;

// Steps and limits of the editable fields, by parameter row 1 to 5.
constexpr double parameterStep[6] = {0, 0.01, 0.01, 0.01, 0.01, 0.1};
constexpr double parameterLowest[6] = {0, 0.1, 0.1, 0.1, 0.1, 0.1};
constexpr double parameterHighest[6] = {0, 15, 15, 5, 5, 99.9};

// Rows 2 to 5 sit one text row lower, below the heading "PARTITION COEFFICIENTS".
int parameter_text_row(int16_t row) {
    return row <= 1 ? row + 2 : row + 3;
}

void draw_parameter_row(int16_t row) {
    output_text_at(parameter_text_row(row), labelColumn, parameterLabels[row]);
    draw_parameter_value(row);
}

// The frame, labels and values both dialogs share; returns the saved screen under the box.
void* open_parameter_box(const char* title, int16_t height) {
    parameterLabels[0] = title;
    void* image = box_open(28, 1, 33, height, menuTextColour);
    set_text_colour(menuTextColour);
    for (int16_t row = 0; row <= lastParameterRow; ++row) {
        output_text_at(parameter_text_row(row), labelColumn, parameterLabels[row]);
    }
    output_text_at(4, 35, "PARTITION COEFFICIENTS");
    load_parameter_agent(parameterAgent);
    draw_parameter_values();
    return image;
}

// Enter in the user agent editor: the name is typed straight into the name buffer; a
// definition that stores nothing puts the previous name back, so an existing user agent keeps
// its name.
void define_user_agent() {
    char previousName[sizeof userAgentName] = {};
    std::memcpy(previousName, userAgentName, sizeof userAgentName);
    enter_user_agent_name();
    const unsigned char first = static_cast<unsigned char>(userAgentName[0]);
    if (first >= 1 && first <= 127) {
        store_user_agent();
    } else {
        std::memcpy(userAgentName, previousName, sizeof userAgentName);
    }
}

} // namespace

float* parameter_field(int16_t row) {
    switch (row) {
    case 1:
        return &workRecord.mac;
    case 2:
        return &workRecord.bloodGas;
    case 3:
        return &workRecord.brainBlood;
    case 4:
        return &workRecord.muscleBlood;
    case 5:
        return &workRecord.fatBlood;
    default:
        return nullptr;
    }
}

void store_user_agent() {
    const unsigned char first = static_cast<unsigned char>(userAgentName[0]);
    if (first >= 'a' && first <= 'z') userAgentName[0] = static_cast<char>(first - 32);
    agentNames[8] = userAgentName;
    parameterAgent = 8;
    userAgentDefined = 1;
    ++userAgentDefinitions;
    // All seven fields: the two never shown come from the base agent.
    agentTable[7] = workRecord;
}

void load_parameter_agent(int16_t agent) {
    shownAgentName = agentNames[agent];
    workRecord = agentTable[agent - 1];
}

void draw_parameter_value(int16_t row) {
    if (row == 0) {
        // The whole field of the longest name (19 characters) is blanked first, so a shorter
        // name never keeps a letter of a longer one.
        output_text_at(2, nameColumn, "                   ");
        output_text_at(2, nameColumn, shownAgentName);
        return;
    }
    const float* field = parameter_field(row);
    if (!field) return;
    char text[16] = {};
    std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(*field));
    output_text_at(parameter_text_row(row), valueColumn, text);
}

void draw_parameter_values() {
    for (int16_t row = 0; row <= lastParameterRow; ++row)
        draw_parameter_value(row);
}

void step_parameter_agent(int16_t delta) {
    const int16_t highest = userAgentDefined ? 8 : 7;
    parameterAgent += delta;
    if (parameterAgent == 0) parameterAgent = highest;
    if (parameterAgent > highest) parameterAgent = 1;
    load_parameter_agent(parameterAgent);
    set_text_colour(menuTextColour);
    draw_parameter_values();
    set_text_colour(highlightColour);
}

void step_parameter_value(int16_t row, int16_t delta) {
    float* field = parameter_field(row);
    if (!field) return;
    *field = static_cast<float>(static_cast<long double>(*field) +
                                static_cast<long double>(delta) * parameterStep[row]);
    if (*field < parameterLowest[row]) {
        *field = static_cast<float>(parameterHighest[row]);
    } else if (*field > parameterHighest[row]) {
        *field = static_cast<float>(parameterLowest[row]);
    }
}

void agent_parameters_viewer() {
    void* image = open_parameter_box("Agent :", 11);
    output_text_at(10, labelColumn, "Key \x1b \x1a to change agent");
    output_text_at(11, labelColumn, "Key \x11\xd9 to finish");
    int value = 0;
    do {
        value = read_dialog_key();
        if (is_dialog_left(value)) step_parameter_agent(-1);
        if (is_dialog_right(value)) step_parameter_agent(+1);
    } while (value != charEsc && value != charEnter);
    box_close(28, 1, image);
    set_text_colour(menuTextColour);
}

int16_t user_agent_editor() {
    void* image = open_parameter_box("Based on :", 12);
    draw_editor_keys(10, labelColumn);
    set_text_colour(highlightColour);
    draw_parameter_row(0);

    int16_t current = 0;
    int value = 0;
    for (;;) {
        value = read_dialog_key();
        if (value == charEsc || value == charEnter) break;
        if (is_dialog_help(value)) {
            console_push_back(keyHelp);
            break;
        }
        if (is_dialog_down(value) || is_dialog_up(value)) {
            set_text_colour(menuTextColour);
            draw_parameter_row(current);
            if (is_dialog_down(value)) {
                current = current == lastParameterRow ? 0 : current + 1;
            } else {
                current = current == 0 ? lastParameterRow : current - 1;
            }
            set_text_colour(highlightColour);
            draw_parameter_row(current);
        } else if (is_dialog_left(value) || is_dialog_right(value)) {
            const int16_t delta = is_dialog_left(value) ? -1 : +1;
            // A new base agent reloads the whole record: earlier changes are gone.
            if (current == 0) {
                step_parameter_agent(delta);
            } else {
                step_parameter_value(current, delta);
            }
            set_text_colour(highlightColour);
            draw_parameter_value(current);
        }
    }
    box_close(28, 1, image);

    if (value == charEnter) define_user_agent();
    set_text_colour(menuTextColour);
    return userAgentDefined;
}

void enter_user_agent_name() {
    void* image = box_open(28, 1, 33, 4, menuTextColour);
    set_text_colour(menuTextColour);
    output_text_at(2, labelColumn, "Enter designer agent name");
    output_text_at(4, labelColumn, "Press \x11\xd9 to finish");
    read_text_field(19, userAgentName, 3, labelColumn);
    box_close(28, 1, image);
}

void read_text_field(int16_t maxLength, char* buffer, int16_t row, int16_t column) {
    set_text_colour(highlightColour);
    int16_t taken = 0;
    for (;;) {
        // Raw bytes: an extended key stores its 0 byte (which ends the text) and its scan code.
        const int ch = console_read_byte();
        if (ch == charEsc || ch == charEnter) break;
        if (ch == charBackspace) {
            if (taken > 0) {
                --taken;
                output_text_at(row, column + taken, " ");
            }
        } else if (taken <= maxLength) {
            char text[2] = {};
            std::snprintf(text, sizeof text, "%c", ch);
            output_text_at(row, column + taken, text);
            buffer[taken] = static_cast<char>(ch);
            ++taken;
        }
    }
    // One character more than the text keeps is echoed; the terminator then replaces it.
    buffer[taken <= maxLength ? taken : maxLength] = '\0';
    set_text_colour(menuTextColour);
}
