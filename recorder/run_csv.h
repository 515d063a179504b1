// The recorded run as CSV text (RFC 4180): one header row whose names carry the units, then one
// row per sample, lines ended by CR LF, no comment lines. Columns: time_min, dose_mac, speed,
// the patient's details, then for each saved series and compartment <series>_<compartment>_pct
// (per cent of one atmosphere) and _mac (multiples of the agent's MAC), the displayed series
// first; last the sample's events and the series displayed at the time, and after those the
// body model's columns when it runs (recorder/run_body.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/agents.h"
#include "recorder/recorder.h"

struct RunCsvLayout {
    int series[seriesCount] = {};
    int count = 0;
};

// Each series' name in the file and its agent's MAC, as the rows name them.
struct RunCsvSeries {
    std::string names[seriesCount];
    double mac[seriesCount] = {};
};

// Everything the file is made of, copied at one moment, so that the text can be made on another
// thread while the program runs on (about a megabyte: the record's fixed block).
struct RunCsvSource {
    RunCsvLayout layout;
    std::string header;
    RunCsvSeries series;
    RunRecord record;
};

// The columns for the program's state now: the series displayed now come first.
RunCsvLayout run_csv_layout();
void append_run_csv_header(const RunCsvLayout& layout, std::string& out);
void append_run_csv_row(const RunCsvLayout& layout, int sample, std::string& out);
// The whole file: the header and every sample.
void run_csv_bytes(std::vector<uint8_t>& bytes);
// A series' name in the file: "Isoflurane", "Halothane+N2O", or the user agent's name made
// unique and plain (docs/runs.md).
std::string run_csv_series_name(int series);
// Copies the program's run and columns now into source.
void run_csv_source_take(RunCsvSource& source);
// The whole file made from source alone: it reads no other state, so any thread may call it.
void run_csv_bytes_of(const RunCsvSource& source, std::vector<uint8_t>& bytes);
// Appends one field, quoted where it holds a comma, a quote or a line break.
void append_csv_field(std::string& out, const char* text);
