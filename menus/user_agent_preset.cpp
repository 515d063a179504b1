/*
 * Defines the user agent without the keyboard by replaying the editor's own steps on the working
 * record. A word is first looked up as a preset; each value is then turned into a signed number of
 * presses by trial, and those presses are applied row by row. The record is stored only after all
 * rows have been reached.
 */
#include "menus/user_agent_preset.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "menus/agent_parameters.h"
#include "menus/menus.h"
#include "model/agents.h"

namespace {

// More presses than any field's whole range holds (MAC: 0.10 to 15.00 in steps of 0.01).
constexpr int mostPresses = 2000;

struct Preset {
    const char* word;
    UserAgentDefinition definition;
};

const Preset presets[] = {
    {"sevoflurane", {"Sevoflurane", {2.05, 0.65, 1.70, 3.10, 48.70}}},
    {"desflurane", {"Desflurane", {6.00, 0.42, 1.30, 2.00, 27.00}}},
};

// Compares the displayed text, because a float built up from steps seldom equals the wanted
// decimal exactly.
bool shows_as(float field, const char* wanted) {
    char text[16] = {};
    std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(field));
    return std::strcmp(text, wanted) == 0;
}

} // namespace

bool user_agent_preset(const char* word, UserAgentDefinition& definition) {
    for (const Preset& preset : presets)
        if (strcasecmp(word, preset.word) == 0) {
            definition = preset.definition;
            return true;
        }
    return false;
}

bool user_agent_presses(int16_t row, double value, int& presses) {
    float* field = parameter_field(row);
    if (!field) return false;
    char wanted[32] = {};
    std::snprintf(wanted, sizeof wanted, "%5.2f", value);
    // The trial steps change the real field, so the start value is put back before each direction
    // and at the end.
    const float start = *field;
    int found[2] = {-1, -1}; // Right, Left
    for (int way = 0; way < 2; ++way) {
        *field = start;
        // The test comes before the step, so a value already shown needs 0 presses.
        for (int n = 0; n <= mostPresses; ++n) {
            if (shows_as(*field, wanted)) {
                found[way] = n;
                break;
            }
            step_parameter_value(row, way == 0 ? +1 : -1);
        }
    }
    *field = start;
    if (found[0] < 0 && found[1] < 0) return false;
    // A direction that failed holds -1 and must not win as the smaller number; a tie goes to
    // Right.
    if (found[1] < 0 || (found[0] >= 0 && found[0] <= found[1])) {
        presses = found[0];
    } else {
        presses = -found[1];
    }
    return true;
}

bool define_user_agent_as_typed(const UserAgentDefinition& definition, int16_t& failedRow) {
    const int16_t editorAgent = parameterAgent;
    load_parameter_agent(1); // Based on : Isoflurane
    for (int16_t row = 1; row <= userAgentValueCount; ++row) {
        int presses = 0;
        if (!user_agent_presses(row, definition.values[row - 1], presses)) {
            failedRow = row;
            parameterAgent = editorAgent;
            return false;
        }
        for (int n = 0; n < (presses < 0 ? -presses : presses); ++n)
            step_parameter_value(row, presses < 0 ? -1 : +1);
    }
    std::snprintf(userAgentName, sizeof userAgentName, "%s", definition.name);
    store_user_agent();
    // Loops over simulatedAgentCount, such as compute_mac_scales, now include slot 7.
    simulatedAgentCount = 8;
    return true;
}
