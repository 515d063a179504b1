/*
 * Writes the recorded run as CSV text: a header line, then one row for each stored sample. A
 * layout fixes which series get columns and in what order, and the same layout must serve the
 * header and its rows. Names and MACs are gathered into a RunCsvSeries first, so that rows need
 * not look them up in the agent tables. The file can be built straight from the live record, or
 * from a copy taken with run_csv_source_take and turned into bytes later by run_csv_bytes_of.
 */
#include "recorder/run_csv.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/font.h"
#include "model/patient.h"
#include "recorder/recorder.h"
#include "recorder/run_body.h"

namespace {

// append_separator recognises the start of a line by the final LF, so a line end must keep it
// last.
constexpr const char* lineEnd = "\r\n";

// The order is that of the cells in append_row: the first three are written there, the other seven
// by append_patient.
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
    // The separator goes out before the test for a finite value, so an empty cell still holds its
    // place and later cells stay under their headings.
    append_separator(out);
    // A value that is no number (after a failed step) stays an empty cell rather than "nan".
    if (!std::isfinite(value)) return;
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

// A value the model holds in single precision, as the shortest text that reads back to the same
// float: 0.2, not the 0.200000003 of nine digits, which are the float's noise, not the model's.
void append_float(std::string& out, double value) {
    append_separator(out);
    if (!std::isfinite(value)) return;
    // Rounding to float first removes noise from the arithmetic in double: the float nearest 0.02,
    // times 100, is about 1.99999996, which rounds to the float 2 and is written as 2.
    const float wanted = static_cast<float>(value);
    char text[40];
    // Tries one more digit each time until the text reads back equal: 1.25 gives 1, then 1.2, then
    // 1.25, and stops at three digits.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(wanted));
        if (std::strtof(text, nullptr) == wanted) break; // nine digits always read back
    }
    out += text;
}

// Only these exact values have a word; for others the null result makes append_patient write the
// number itself.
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
        append_float(out, p.build);
    append_format(out, "%.1f", p.cardiacOutput);
    append_format(out, "%.1f", p.minuteVolume);
    append_format(out, "%.0f", p.respiratoryFrequency);
    append_float(out, p.alveolarVentilation);
}

std::string events_text(uint8_t events) {
    std::string text;
    // Words come in table order, not in the order things happened: events 12 (4 + 8) gives "dose
    // patient".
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
        if (!text.empty()) text += '|';
        const int s = entry_series(entry);
        // Names come from the series passed in, so a row built from a copy uses the names held in
        // that copy.
        if (s >= 0 && s < seriesCount) text += series.names[s];
    }
    return text;
}

bool same_letters(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The user agent's name as the file gives it: UTF-8, no `|` (which separates the displayed
// series), never the name of another series nor one that reads as a series with nitrous oxide,
// and never a formula to a spreadsheet.
std::string user_agent_csv_name(const char* typed) {
    std::string name;
    for (const char* c = typed; *c; ++c) {
        const uint32_t codePoint = cp437_to_unicode(static_cast<uint8_t>(*c));
        append_utf8(name, codePoint == '|' ? '/' : codePoint);
    }
    bool mimics =
        name.empty() || (name.size() >= 4 && same_letters(name.substr(name.size() - 4), "+N2O"));
    // Stops before index agentSlots, the user agent's own entry, which could otherwise match
    // itself.
    for (int agent = 1; agent < agentSlots; ++agent)
        if (agentNames[agent] && same_letters(name, agentNames[agent])) mimics = true;
    // A user agent typed as "isoflurane" becomes "isoflurane (user agent)", and an empty name
    // becomes "User agent".
    if (mimics) name += name.empty() ? "User agent" : " (user agent)";
    // A cell that begins with one of these is a formula to a spreadsheet; a leading apostrophe
    // makes it text, as the spreadsheets' own advice has it.
    if (std::strchr("=+-@", name[0])) name.insert(0, 1, '\'');
    return name;
}

} // namespace

std::string run_csv_series_name(int series) {
    const int slot = series % agentSlots;
    std::string name;
    // The last slot is the user agent's, and only its name goes through the cleaning. Names start
    // at index 1, hence slot + 1.
    if (slot == agentSlots - 1)
        name = user_agent_csv_name(agentNames[slot + 1] ? agentNames[slot + 1] : "");
    else
        name = agentNames[slot + 1];
    return series >= agentSlots ? name + "+N2O" : name;
}

void append_csv_field(std::string& out, const char* text) {
    // Only text holding a comma, a quote or a line break is quoted; inner quotes are doubled, so
    // 5" x becomes "5"" x".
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
    // The order depends on the agents displayed at this moment, so a layout taken later may not
    // fit an earlier header.
    layout.count = recorder_column_series(layout.series);
    return layout;
}

void append_run_csv_header(const RunCsvLayout& layout, std::string& out) {
    out.clear();
    for (const char* column : fixedColumns)
        append_text(out, column);
    // Each series takes 14 columns, seven compartments in two units. Two series give 10 + 28 + 2 =
    // 40 columns before those of the body model.
    for (int i = 0; i < layout.count; ++i) {
        const std::string series = run_csv_series_name(layout.series[i]);
        for (const char* compartment : recordedCompartmentNames)
            for (const char* unit : {"pct", "mac"}) {
                const std::string name = series + "_" + compartment + "_" + unit;
                append_text(out, name.c_str());
            }
    }
    append_text(out, "events");
    append_text(out, "displayed");
    append_body_header(layout, out);
    out += lineEnd;
}

namespace {

RunCsvSeries series_now() {
    RunCsvSeries series;
    for (int s = 0; s < seriesCount; ++s) {
        series.names[s] = run_csv_series_name(s);
        // A series with N2O takes the MAC of its agent's slot, the same as the series without it.
        series.mac[s] = agentTable[s % agentSlots].mac;
    }
    return series;
}

// One row from the sample and the series' names and MACs alone (the body columns read the
// sample and the model chosen at start-up).
void append_row(const RunCsvLayout& layout, const RunCsvSeries& series, const RunSample& sample,
                std::string& out) {
    out.clear();
    // Dividing by 60.0 keeps the fraction: 90 seconds is written as 1.5 minutes.
    append_format(out, "%.9g", sample.clockSeconds / 60.0);
    append_format(out, "%.1f", static_cast<double>(sample.inspiredSetting) * 100.0);
    append_format(out, "%.0f", sample.speedFactor);
    append_patient(sample.patient, out);
    for (int i = 0; i < layout.count; ++i) {
        const int s = layout.series[i];
        const double mac = series.mac[s];
        for (int c = 0; c < recordedCompartments; ++c) {
            const double value = sample.values[s][c];
            append_float(out, value * 100.0);
            // MAC is in per cent, so a partial pressure of 0.01 with a MAC of 2 gives 0.5. Without
            // a positive MAC the NAN becomes an empty cell instead of a division by zero.
            append_float(out, mac > 0 ? value * 100.0 / mac : NAN);
        }
    }
    append_text(out, events_text(sample.events).c_str());
    append_text(out, displayed_text(sample.displayed, series).c_str());
    append_body_row(layout, sample, out);
    out += lineEnd;
}

void append_file(const RunCsvLayout& layout, const std::string& header, const RunCsvSeries& series,
                 const RunRecord& record, std::vector<uint8_t>& bytes) {
    // Replaces whatever the caller's buffer held; the rows are then added after the header.
    bytes.assign(header.begin(), header.end());
    std::string line;
    for (int i = 0; i < record.count; ++i) {
        append_row(layout, series, record.samples[i], line);
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
}

} // namespace

// Replaces the contents of out with the one row. The index is not checked and must lie from 0 to
// runRecord.count - 1.
void append_run_csv_row(const RunCsvLayout& layout, int index, std::string& out) {
    append_row(layout, series_now(), runRecord.samples[index], out);
}

void run_csv_bytes(std::vector<uint8_t>& bytes) {
    const RunCsvLayout layout = run_csv_layout();
    std::string header;
    append_run_csv_header(layout, header);
    append_file(layout, header, series_now(), runRecord, bytes);
}

// Copies layout, header, names, MACs and record together, so that they describe the same moment
// even if the run goes on or the displayed agents change before the bytes are built.
void run_csv_source_take(RunCsvSource& source) {
    source.layout = run_csv_layout();
    append_run_csv_header(source.layout, source.header);
    source.series = series_now();
    source.record = runRecord;
}

void run_csv_bytes_of(const RunCsvSource& source, std::vector<uint8_t>& bytes) {
    // Needs a source already filled by run_csv_source_take. Besides it, the rows read only the
    // bodyModelChosen flag, which must be as it was when the header was made.
    append_file(source.layout, source.header, source.series, source.record, bytes);
}
