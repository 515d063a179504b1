// Reading a saved run (the recorder's CSV) for vapora-plot: the series it displayed and, for
// one compartment, their values against simulated minutes. Every fault is one line naming the
// file and the line. The file is read twice, a piece at a time (the series' names, then their
// values), so that what is kept is what will be drawn, whatever else the file holds.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

enum class PlotUnit { mac, pct, faOverFi };

// What a saved run can hold: the recorder counts simulated seconds in 32 bits, and a partial
// pressure is at most one atmosphere, so at most 1000 times the smallest MAC a user agent can
// have (0.1%). Values beyond these bounds are refused with room to spare.
constexpr double plotLongestMinutes = 4294967296.0 / 60; // 71582788.27 minutes
constexpr double plotLargestValue = 1e6;                 // per cent, or multiples of MAC

struct PlotRequest {
    std::string compartment = "alveolar";
    PlotUnit unit = PlotUnit::mac;
    bool allSeries = false; // every series in the file, not only the displayed ones
    size_t mostSeries = 1000000; // a file naming more is refused before its values are read
};

struct PlotSeries {
    std::string name; // "Isoflurane" or "Halothane+N2O"
    bool withN2O = false;
    std::vector<double> minutes;
    std::vector<double> values; // NaN where the file has no value
};

struct PlotRun {
    std::string path;
    std::string label;
    std::vector<PlotSeries> series;
};

// Where CSV text comes from: an open file read a piece at a time, or text held whole (the
// fuzzing harness, a pipe). `line` counts the lines passed.
struct CsvInput {
    FILE* file = nullptr;
    std::string piece; // what was read of the file and not yet taken; or the whole text
    size_t at = 0;
    bool ended = false;     // nothing more comes from the file
    bool failed = false;    // the file could not be read (errno in readError)
    bool tooLarge = false;  // more bytes than a saved run can have
    bool sawNul = false;    // a NUL byte in the record read last (binary data)
    int readError = 0;
    long long taken = 0;    // bytes taken so far
    int line = 1;
};

// Reads `path`; on failure returns false with `error` set to "PATH:LINE: what" (or "PATH: what"
// when the file cannot be read at all), the path and every quoted field printable.
bool read_plot_run(const std::string& path, const PlotRequest& request, PlotRun& run,
                   std::string& error);
// The same for a file's whole text, named `path` in the messages.
bool read_plot_run_text(const std::string& path, const std::string& text,
                        const PlotRequest& request, PlotRun& run, std::string& error);

// One CSV record (RFC 4180: quoted fields, doubled quotes, CR LF or LF). False with `error`
// set for an unclosed quote or a file that cannot be read. With `keep`, a field whose column
// it does not mark is left empty (its bytes are read, not kept).
bool read_csv_record(CsvInput& input, std::vector<std::string>& fields, std::string& error,
                     const std::vector<bool>* keep = nullptr);
