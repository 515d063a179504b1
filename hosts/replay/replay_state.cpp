/*
 * Prints the running program's globals as a JSON object with a fixed field order, and turns the
 * simulated clock into seconds and text. print_replay_state builds the whole text in one
 * JsonObject and writes it once at the end. A field starts with append_field, which writes the
 * comma and the name; the caller must then add exactly one value to text. The patient and body
 * parts are objects of their own with a deeper indent, pasted in as values.
 */
#include "hosts/replay/replay_state.h"

#include <cmath>
#include <cstdio>

#include "body/body_choice.h"
#include "body/body_model.h"
#include "body/body_patient.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "display/plots.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "menus/menus.h"
#include "shell/simulation.h"

void append_json_number(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "\"nan\"";
    } else if (std::isinf(value)) {
        out += value > 0 ? "\"inf\"" : "\"-inf\"";
    } else {
        char text[40];
        // Nine digits are enough to tell any two floats apart, so 0.1f shows as 0.100000001. A
        // double may lose digits here.
        std::snprintf(text, sizeof text, "%.9g", value);
        out += text;
    }
}

int32_t replay_clock_seconds() {
    return simulatedClock.simHours * 3600 + simulatedClock.simMinutes * 60 +
           simulatedClock.simSeconds;
}

std::string replay_clock_text(int32_t seconds) {
    char text[32];
    // 3723 gives 3723 / 3600 = 1, then 62 % 60 = 2 and 3723 % 60 = 3, so 01:02:03. Two digits are
    // a minimum: 100 hours print all three.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

namespace {

// An object written one field a line, so that a scenario's diff points at the field that
// changed; arrays stay on the line of their field.
struct JsonObject {
    std::string text = "{";
    // A nested object sets a deeper indent here before its first field. Only the pointer is kept,
    // so it must point at text that outlives the object, such as a literal.
    const char* fieldStart = "\n  "; // a new line and the fields' indent
    // Turns false at the first field, so that commas stand between fields and none follows the
    // last.
    bool empty = true;
};

// The name goes in without escaping, so it must hold no quote, backslash or control character.
void append_field(JsonObject& object, const char* name) {
    if (!object.empty) object.text += ',';
    object.empty = false;
    object.text += object.fieldStart;
    object.text += '"';
    object.text += name;
    object.text += "\": ";
}

// Ends the object; closingIndent is the indent of the line of its brace.
void close_object(JsonObject& object, const char* closingIndent) {
    object.text += '\n';
    object.text += closingIndent;
    object.text += '}';
}

// A bool passed in widens to 0 or 1, so flags print as numbers and not as true or false.
void append_int(std::string& out, long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    out += text;
}

void append_float_field(JsonObject& object, const char* name, double value) {
    append_field(object, name);
    append_json_number(object.text, value);
}

void append_int_field(JsonObject& object, const char* name, long value) {
    append_field(object, name);
    append_int(object.text, value);
}

void append_float_array(std::string& out, const float* values, int count) {
    out += '[';
    for (int i = 0; i < count; ++i) {
        // The comma goes before each value but the first, so a count of 0 gives [].
        if (i) out += ',';
        append_json_number(out, values[i]);
    }
    out += ']';
}

std::string patient_json() {
    JsonObject out;
    // Two spaces deeper than the outer object's fields. The closing brace gets two spaces, which
    // lines it up with the patient field itself.
    out.fieldStart = "\n    ";
    append_float_field(out, "weight", patient.weight);
    append_int_field(out, "sex", patient.sex);
    append_float_field(out, "build", patient.build);
    append_float_field(out, "cardiacOutput", patient.cardiacOutput);
    append_float_field(out, "minuteVolume", patient.minuteVolume);
    append_int_field(out, "respiratoryFrequency", patient.respiratoryFrequency);
    append_float_field(out, "deadSpace", patient.deadSpace);
    append_float_field(out, "alveolarVentilation", patient.alveolarVentilation);
    append_float_field(out, "flowFactor", patient.flowFactor);
    append_float_field(out, "sizeFactor", patient.sizeFactor);
    append_float_field(out, "lungSize", patient.lungSize);
    append_float_field(out, "brainFlow", patient.brainFlow);
    append_float_field(out, "muscleFlow", patient.muscleFlow);
    append_float_field(out, "fatFlow", patient.fatFlow);
    append_float_field(out, "tissue4Flow", patient.tissue4Flow);
    append_float_field(out, "tissue5Flow", patient.tissue5Flow);
    append_float_field(out, "brainSize", patient.brainSize);
    append_float_field(out, "muscleSize", patient.muscleSize);
    append_float_field(out, "fatSize", patient.fatSize);
    append_float_field(out, "tissue4Size", patient.tissue4Size);
    append_float_field(out, "tissue5Size", patient.tissue5Size);
    append_field(out, "timeConstant");
    out.text += '[';
    // One inner array for each tissue, with agentSlots numbers in it, all on the field's single
    // line.
    for (int t = 0; t < tissueCount; ++t) {
        if (t) out.text += ',';
        append_float_array(out.text, patient.timeConstant[t], agentSlots);
    }
    out.text += ']';
    close_object(out, "  ");
    return out.text;
}

// Separate from append_float_array because a pointer to double cannot be passed as a pointer to
// float.
void append_double_array(std::string& out, const double* values, int count) {
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        append_json_number(out, values[i]);
    }
    out += ']';
}

// The body model's own settings, when it runs (the display's arrays above hold its results).
std::string body_json() {
    JsonObject out;
    out.fieldStart = "\n    ";
    append_field(out, "model");
    out.text += "\"body\"";
    append_float_field(out, "age", bodyPatient.age);
    append_field(out, "system");
    // Any kind other than bodyCircle is shown as non-rebreathing.
    out.text += breathingSystem.kind == bodyCircle ? "\"circle\"" : "\"non-rebreathing\"";
    append_float_field(out, "freshGasFlow", breathingSystem.freshGasFlow);
    append_float_field(out, "carrier", breathingSystem.carrier);
    append_float_field(out, "alveolarVentilation", bodyPatient.alveolarVentilation);
    append_float_field(out, "deadSpaceVentilation", bodyPatient.deadSpaceVentilation);
    append_float_field(out, "minutes", bodyModel.minutes);
    append_field(out, "dial");
    append_double_array(out.text, bodyModel.dial, bodyAgentSlots);
    append_field(out, "agentUsedMl");
    append_double_array(out.text, bodyModel.agentUsedMl, bodyAgentSlots);
    close_object(out, "  ");
    return out.text;
}

} // namespace

void print_replay_state() {
    JsonObject out;
    append_int_field(out, "simulationRunning", simulationRunning);
    append_field(out, "clock");
    out.text += '"' + replay_clock_text(replay_clock_seconds()) + '"';
    append_int_field(out, "clockSpeed", clockSpeed);
    append_int_field(out, "fastMachine", fastMachine);
    append_float_field(out, "inspiredSetting", inspiredSetting);
    append_float_field(out, "baseStep", baseStep);
    append_float_field(out, "modelMinutes", modelMinutes);
    append_field(out, "displayed");
    out.text += '[';
    // Entries with agent 0 are skipped, so the loop position cannot place the commas: agents 3, 0,
    // 5 must give two pairs with one comma between them. The flag follows what was really written.
    bool first = true;
    for (const DisplayedEntry& entry : displayedAgents.entries) {
        if (entry.agent == 0) continue;
        if (!first) out.text += ',';
        first = false;
        out.text += '[';
        append_int(out.text, entry.agent);
        out.text += ',';
        append_int(out.text, entry.withN2O);
        out.text += ']';
    }
    out.text += ']';
    append_int_field(out, "simulatedAgentCount", simulatedAgentCount);
    append_int_field(out, "visualPage", visualPage);
    append_int_field(out, "activeMenuKey", activeMenuKey);
    append_int_field(out, "calculationFailed", calculationFailed);
    append_int_field(out, "sampleIndex", sampleIndex);
    append_int_field(out, "trendSpan", trendSpan);
    append_field(out, "organShown");
    out.text += '[';
    for (int o = 0; o < 4; ++o) {
        if (o) out.text += ',';
        append_int(out.text, organShown[o]);
    }
    out.text += ']';
    append_field(out, "patient");
    out.text += patient_json();
    const struct {
        const char* name;
        const float* values;
    } arrays[] = {
        {"inspired", uptake.inspired}, {"alveolar", uptake.alveolar}, {"arterial", uptake.arterial},
        {"venous", uptake.venous},     {"brain", uptake.brain},       {"muscle", uptake.muscle},
        {"fat", uptake.fat},           {"tissue4", uptake.tissue4},   {"tissue5", uptake.tissue5},
    };
    // Each array must hold at least seriesCount floats. A further series needs only a row in the
    // table above.
    for (const auto& array : arrays) {
        append_field(out, array.name);
        append_float_array(out.text, array.values, seriesCount);
    }
    // Without the body model the field is absent, not null, so a reader of the output must allow
    // for that.
    if (bodyModelChosen) {
        append_field(out, "body");
        out.text += body_json();
    }
    close_object(out, "");
    out.text += '\n';
    std::fputs(out.text.c_str(), stdout);
}
