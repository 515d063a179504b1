/*
 * Copies the body model's state into a sample and writes it as the last columns of a CSV row.
 * Header and row walk the same layout and test the same bodyModelChosen flag, so their columns
 * agree: three general ones, then three for each series. Adding a column means changing both
 * functions in the same place.
 */
#include "recorder/run_body.h"

#include <cstdio>

#include "body/body_choice.h"
#include "body/body_model.h"
#include "body/body_patient.h"

void take_body_values(RunBody& body) {
    body.circle = breathingSystem.kind == bodyCircle ? 1 : 0;
    body.freshGasFlow = static_cast<float>(breathingSystem.freshGasFlow);
    for (int s = 0; s < agentSlots; ++s) {
        body.dial[s] = static_cast<float>(bodyModel.dial[s]);
        body.agentUsedMl[s] = static_cast<float>(bodyModel.agentUsedMl[s]);
    }
    for (int i = 0; i < seriesCount; ++i)
        body.delivered[i] = static_cast<float>(body_readout(i).delivered);
}

namespace {

void append_cell(std::string& out, const char* text) {
    // The comma comes first without a test, because these cells always follow the classic ones on
    // the line.
    out += ',';
    append_csv_field(out, text);
}

void append_number(std::string& out, const char* format, double value) {
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    append_cell(out, text);
}

} // namespace

void append_body_header(const RunCsvLayout& layout, std::string& out) {
    if (!bodyModelChosen) return;
    for (const char* column : {"model", "system", "fresh_gas_l_min"})
        append_cell(out, column);
    for (int i = 0; i < layout.count; ++i) {
        char series[40];
        recorder_series_name(layout.series[i], series, sizeof series);
        for (const char* column : {"_dial_pct", "_delivered_pct", "_agent_used_ml"})
            append_cell(out, (std::string(series) + column).c_str());
    }
}

void append_body_row(const RunCsvLayout& layout, const RunSample& sample, std::string& out) {
    if (!bodyModelChosen) return;
    const RunBody& body = sample.body;
    append_cell(out, "body");
    append_cell(out, body.circle ? "circle" : "non-rebreathing");
    append_number(out, "%.2f", body.freshGasFlow);
    for (int i = 0; i < layout.count; ++i) {
        const int s = layout.series[i];
        // Dial and agent used are kept by slot, the delivered fraction by series. An agent's
        // series with and without N2O therefore repeat the same dial and use. A fraction of
        // 0.03125 is written as 3.125 per cent.
        append_number(out, "%.9g", body.dial[s % agentSlots] * 100.0);
        append_number(out, "%.9g", body.delivered[s] * 100.0);
        append_number(out, "%.2f", body.agentUsedMl[s % agentSlots]);
    }
}
