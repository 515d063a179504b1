// Reading a saved run (the recorder's CSV) for vapora-plot: the series it displayed and, for
// one compartment, their values against simulated minutes. Every fault is one line naming the
// file and the line.
#pragma once

#include <string>
#include <vector>

enum class PlotUnit { mac, pct, faOverFi };

struct PlotRequest {
    std::string compartment = "alveolar";
    PlotUnit unit = PlotUnit::mac;
    bool allSeries = false; // every series in the file, not only the displayed ones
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

// Reads `path`; on failure returns false with `error` set to "PATH:LINE: what" (or "PATH: what"
// when the file cannot be read at all).
bool read_plot_run(const std::string& path, const PlotRequest& request, PlotRun& run,
                   std::string& error);

// One CSV record from `text` at `pos` (RFC 4180: quoted fields, doubled quotes, CR LF or LF);
// `line` counts the lines passed. False with `error` set for an unclosed quote.
bool read_csv_record(const std::string& text, size_t& pos, int& line,
                     std::vector<std::string>& fields, std::string& error);
