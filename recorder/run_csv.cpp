#include "recorder/run_csv.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/patient.h"
#include "recorder/recorder.h"

namespace {

constexpr const char* lineEnd = "\r\n";

const char* const fixedColumns[] = {
    "time_min",
    "dose_mac",
    "speed",
    "weight_kg",
    "sex",
    "build",
    "cardiac_output_l_min",
    "minute_volume_l_min",
    "respiratory_frequency_per_min",
    "alveolar_ventilation_l_min",
};

const struct {
    uint8_t bit;
    const char* word;
} eventWords[] = {
    {runEventStart, "start"},     {runEventRestart, "restart"}, {runEventDose, "dose"},
    {runEventPatient, "patient"}, {runEventAgents, "agents"},   {runEventSpeed, "speed"},
};

void append_separator(std::string& out) {
    if (!out.empty() && out.back() != '\n') out += ',';
}

void append_text(std::string& out, const char* text) {
    append_separator(out);
    append_csv_field(out, text);
}

void append_format(std::string& out, const char* format, double value) {
    append_separator(out);
    // A value that is no number (after a failed step) stays an empty cell rather than "nan".
    if (!std::isfinite(value)) return;
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

const char* build_word(float build) {
    if (build == 10) return "thin";
    if (build == 15) return "normal";
    if (build == 20) return "fat";
    if (build == 25) return "obese";
    return nullptr;
}

void append_patient(const RunPatient& p, std::string& out) {
    append_format(out, "%.1f", p.weight);
    append_text(out, p.sex == sexFemale ? "F" : "M");
    if (const char* word = build_word(p.build))
        append_text(out, word);
    else
        append_format(out, "%.9g", p.build);
    append_format(out, "%.1f", p.cardiacOutput);
    append_format(out, "%.1f", p.minuteVolume);
    append_format(out, "%.0f", p.respiratoryFrequency);
    append_format(out, "%.9g", p.alveolarVentilation);
}

std::string events_text(uint8_t events) {
    std::string text;
    for (const auto& e : eventWords) {
        if (!(events & e.bit)) continue;
        if (!text.empty()) text += ' ';
        text += e.word;
    }
    return text;
}

std::string displayed_text(const DisplayedAgents& displayed, const RunCsvSeries& series) {
    std::string text;
    for (const DisplayedEntry& entry : displayed.entries) {
        if (entry.agent == 0) break;
        const int s = entry_series(entry);
        if (!text.empty()) text += '|';
        if (s >= 0 && s < seriesCount) text += series.names[s];
    }
    return text;
}

RunCsvSeries series_now() {
    RunCsvSeries series;
    for (int s = 0; s < seriesCount; ++s) {
        recorder_series_name(s, series.names[s], sizeof series.names[s]);
        series.mac[s] = agentTable[s % agentSlots].mac;
    }
    return series;
}

void append_header(const RunCsvLayout& layout, const RunCsvSeries& series, std::string& out) {
    out.clear();
    for (const char* column : fixedColumns)
        append_text(out, column);
    for (int i = 0; i < layout.count; ++i) {
        const char* name = series.names[layout.series[i]];
        for (const char* compartment : recordedCompartmentNames)
            for (const char* unit : {"pct", "mac"}) {
                const std::string column = std::string(name) + "_" + compartment + "_" + unit;
                append_text(out, column.c_str());
            }
    }
    append_text(out, "events");
    append_text(out, "displayed");
    out += lineEnd;
}

void append_row(const RunCsvLayout& layout, const RunCsvSeries& series, const RunSample& sample,
                std::string& out) {
    out.clear();
    append_format(out, "%.9g", sample.clockSeconds / 60.0);
    append_format(out, "%.1f", static_cast<double>(sample.inspiredSetting) * 100.0);
    append_format(out, "%.0f", sample.speedFactor);
    append_patient(sample.patient, out);
    for (int i = 0; i < layout.count; ++i) {
        const int s = layout.series[i];
        const double mac = series.mac[s];
        for (int c = 0; c < recordedCompartments; ++c) {
            const double value = sample.values[s][c];
            append_format(out, "%.9g", value * 100.0);
            append_format(out, "%.9g", mac > 0 ? value * 100.0 / mac : NAN);
        }
    }
    append_text(out, events_text(sample.events).c_str());
    append_text(out, displayed_text(sample.displayed, series).c_str());
    out += lineEnd;
}

void append_file(const RunCsvLayout& layout, const RunCsvSeries& series, const RunRecord& record,
                 std::vector<uint8_t>& bytes) {
    std::string line;
    append_header(layout, series, line);
    bytes.assign(line.begin(), line.end());
    for (int i = 0; i < record.count; ++i) {
        append_row(layout, series, record.samples[i], line);
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
}

} // namespace

void append_csv_field(std::string& out, const char* text) {
    if (!std::strpbrk(text, ",\"\r\n")) {
        out += text;
        return;
    }
    out += '"';
    for (const char* c = text; *c; ++c) {
        if (*c == '"') out += '"';
        out += *c;
    }
    out += '"';
}

RunCsvLayout run_csv_layout() {
    RunCsvLayout layout;
    layout.count = recorder_column_series(layout.series);
    return layout;
}

void append_run_csv_header(const RunCsvLayout& layout, std::string& out) {
    append_header(layout, series_now(), out);
}

void append_run_csv_row(const RunCsvLayout& layout, int index, std::string& out) {
    append_row(layout, series_now(), runRecord.samples[index], out);
}

void run_csv_bytes(std::vector<uint8_t>& bytes) {
    append_file(run_csv_layout(), series_now(), runRecord, bytes);
}

void run_csv_source_take(RunCsvSource& source) {
    source.layout = run_csv_layout();
    source.series = series_now();
    source.record = runRecord;
}

void run_csv_bytes_of(const RunCsvSource& source, std::vector<uint8_t>& bytes) {
    append_file(source.layout, source.series, source.record, bytes);
}
