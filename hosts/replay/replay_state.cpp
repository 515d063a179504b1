#include "hosts/replay/replay_state.h"

#include <cmath>
#include <cstdio>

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
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

namespace {

void append_field(std::string& out, const char* name) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += name;
    out += "\":";
}

void append_int(std::string& out, long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    out += text;
}

void append_float_field(std::string& out, const char* name, double value) {
    append_field(out, name);
    append_json_number(out, value);
}

void append_int_field(std::string& out, const char* name, long value) {
    append_field(out, name);
    append_int(out, value);
}

void append_float_array(std::string& out, const float* values, int count) {
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        append_json_number(out, values[i]);
    }
    out += ']';
}

std::string patient_json() {
    std::string out = "{";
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
    out += '[';
    for (int t = 0; t < tissueCount; ++t) {
        if (t) out += ',';
        append_float_array(out, patient.timeConstant[t], agentSlots);
    }
    out += "]}";
    return out;
}

} // namespace

void print_replay_state() {
    std::string out = "{";
    append_int_field(out, "simulationRunning", simulationRunning);
    append_field(out, "clock");
    out += '"' + replay_clock_text(replay_clock_seconds()) + '"';
    append_int_field(out, "clockSpeed", clockSpeed);
    append_int_field(out, "fastMachine", fastMachine);
    append_float_field(out, "inspiredSetting", inspiredSetting);
    append_float_field(out, "baseStep", baseStep);
    append_float_field(out, "modelMinutes", modelMinutes);
    append_field(out, "displayed");
    out += '[';
    bool first = true;
    for (const DisplayedEntry& entry : displayedAgents.entries) {
        if (entry.agent == 0) continue;
        if (!first) out += ',';
        first = false;
        out += '[';
        append_int(out, entry.agent);
        out += ',';
        append_int(out, entry.withN2O);
        out += ']';
    }
    out += ']';
    append_int_field(out, "simulatedAgentCount", simulatedAgentCount);
    append_int_field(out, "visualPage", visualPage);
    append_int_field(out, "activeMenuKey", activeMenuKey);
    append_int_field(out, "calculationFailed", calculationFailed);
    append_int_field(out, "sampleIndex", sampleIndex);
    append_int_field(out, "trendSpan", trendSpan);
    append_field(out, "organShown");
    out += '[';
    for (int o = 0; o < 4; ++o) {
        if (o) out += ',';
        append_int(out, organShown[o]);
    }
    out += ']';
    append_field(out, "patient");
    out += patient_json();
    const struct {
        const char* name;
        const float* values;
    } arrays[] = {
        {"inspired", uptake.inspired}, {"alveolar", uptake.alveolar}, {"arterial", uptake.arterial},
        {"venous", uptake.venous},     {"brain", uptake.brain},       {"muscle", uptake.muscle},
        {"fat", uptake.fat},           {"tissue4", uptake.tissue4},   {"tissue5", uptake.tissue5},
    };
    for (const auto& array : arrays) {
        append_field(out, array.name);
        append_float_array(out, array.values, seriesCount);
    }
    out += "}\n";
    std::fputs(out.c_str(), stdout);
}
