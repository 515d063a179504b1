#include "plot/run_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long maxFileBytes = 256L * 1024 * 1024; // a saved run is a few MB at the most

bool read_whole_file(const std::string& path, std::string& text, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
        if (static_cast<long>(text.size()) > maxFileBytes) {
            tooLarge = true;
            break;
        }
    }
    const bool failed = std::ferror(file) != 0;
    const int savedErrno = errno;
    std::fclose(file);
    if (failed) {
        error = path + ": cannot be read: " + std::strerror(savedErrno);
        return false;
    }
    if (tooLarge) {
        error = path + ": larger than 256 MB, not a saved vapora run";
        return false;
    }
    return true;
}

std::string at_line(const std::string& path, int line) {
    return path + ":" + std::to_string(line) + ": ";
}

int column_of(const std::vector<std::string>& header, const std::string& name) {
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == name) return static_cast<int>(i);
    return -1;
}

// A whole cell as a number; an empty cell is no value (NaN).
bool parse_cell(const std::string& cell, double& value) {
    if (cell.empty()) {
        value = NAN;
        return true;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtod(cell.c_str(), &end);
    return end == cell.c_str() + cell.size() && errno == 0 && std::isfinite(value);
}

void add_unique(std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n == name) return;
    names.push_back(name);
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The columns one series needs: the value itself, or alveolar and inspired for FA/FI.
struct SeriesColumns {
    int value = -1;
    int divisor = -1;
};

std::string value_column(const std::string& series, const PlotRequest& request) {
    if (request.unit == PlotUnit::faOverFi) return series + "_alveolar_pct";
    return series + "_" + request.compartment + (request.unit == PlotUnit::mac ? "_mac" : "_pct");
}

} // namespace

bool read_csv_record(const std::string& text, size_t& pos, int& line,
                     std::vector<std::string>& fields, std::string& error) {
    fields.clear();
    std::string field;
    bool quoted = false;
    const int firstLine = line;
    for (;;) {
        if (pos >= text.size()) {
            if (quoted) {
                error = "a quoted field begun on line " + std::to_string(firstLine) +
                        " is not closed";
                return false;
            }
            fields.push_back(field);
            return true;
        }
        const char c = text[pos++];
        if (quoted) {
            if (c == '"') {
                if (pos < text.size() && text[pos] == '"') {
                    field += '"';
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                field += c;
            }
            continue;
        }
        if (c == '"' && field.empty()) {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else if (c == '\n' || (c == '\r' && pos < text.size() && text[pos] == '\n')) {
            if (c == '\r') ++pos;
            ++line;
            fields.push_back(field);
            return true;
        } else {
            field += c;
        }
    }
}

bool read_plot_run(const std::string& path, const PlotRequest& request, PlotRun& run,
                   std::string& error) {
    run.path = path;
    run.series.clear();
    std::string text;
    if (!read_whole_file(path, text, error)) return false;
    if (text.empty()) {
        error = at_line(path, 1) + "the file is empty, not a saved vapora run";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        error = at_line(path, 1) + "binary data, not a saved vapora run";
        return false;
    }

    // A spreadsheet's "CSV UTF-8" export begins with a byte order mark.
    size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line = 1;
    std::vector<std::string> header;
    if (!read_csv_record(text, pos, line, header, error)) {
        error = at_line(path, 1) + error;
        return false;
    }
    const int timeColumn = column_of(header, "time_min");
    if (timeColumn != 0 && header[0].compare(0, 9, "time_min;") == 0) {
        error = at_line(path, 1) +
                "the fields are separated by semicolons (a spreadsheet's export?), not commas";
        return false;
    }
    if (timeColumn != 0) {
        error = at_line(path, 1) +
                "not a saved vapora run (the header does not begin with time_min)";
        return false;
    }
    const int displayedColumn = column_of(header, "displayed");

    // Every row, checked; the series names come from the displayed column (or, asked for all,
    // from the header).
    struct Row {
        int line;
        std::vector<std::string> fields;
    };
    std::vector<Row> rows;
    std::vector<std::string> names;
    while (pos < text.size()) {
        Row row{line, {}};
        if (!read_csv_record(text, pos, line, row.fields, error)) {
            error = at_line(path, row.line) + error;
            return false;
        }
        if (row.fields.size() == 1 && row.fields[0].empty()) continue; // a blank line
        if (row.fields.size() != header.size()) {
            error = at_line(path, row.line) + std::to_string(row.fields.size()) +
                    " fields where the header has " + std::to_string(header.size());
            return false;
        }
        if (!request.allSeries && displayedColumn >= 0) {
            const std::string& shown = row.fields[static_cast<size_t>(displayedColumn)];
            size_t start = 0;
            while (start < shown.size()) {
                size_t bar = shown.find('|', start);
                if (bar == std::string::npos) bar = shown.size();
                if (bar > start) add_unique(names, shown.substr(start, bar - start));
                start = bar + 1;
            }
        }
        rows.push_back(row);
    }
    if (rows.empty()) {
        error = at_line(path, line) + "no rows after the header";
        return false;
    }
    if (request.allSeries) {
        for (const std::string& column : header)
            if (ends_with(column, "_inspired_pct"))
                add_unique(names, column.substr(0, column.size() - 13));
    } else if (displayedColumn < 0) {
        error = at_line(path, 1) + "no column displayed (not a saved vapora run?)";
        return false;
    }
    if (names.empty()) {
        error = at_line(path, rows.front().line) + "no series was displayed in this run";
        return false;
    }

    std::vector<SeriesColumns> columns;
    for (const std::string& name : names) {
        SeriesColumns c;
        const std::string wanted = value_column(name, request);
        c.value = column_of(header, wanted);
        if (c.value < 0) {
            error = at_line(path, 1) + "no column " + wanted;
            return false;
        }
        if (request.unit == PlotUnit::faOverFi) {
            c.divisor = column_of(header, name + "_inspired_pct");
            if (c.divisor < 0) {
                error = at_line(path, 1) + "no column " + name + "_inspired_pct";
                return false;
            }
        }
        columns.push_back(c);
        PlotSeries series;
        series.name = name;
        series.withN2O = ends_with(name, "+N2O");
        run.series.push_back(series);
    }

    for (const Row& row : rows) {
        double minutes = 0;
        if (!parse_cell(row.fields[0], minutes) || std::isnan(minutes)) {
            error = at_line(path, row.line) + "time_min is not a number: '" + row.fields[0] + "'";
            return false;
        }
        for (size_t i = 0; i < columns.size(); ++i) {
            double value = 0;
            double divisor = 1;
            const std::string& cell = row.fields[static_cast<size_t>(columns[i].value)];
            if (!parse_cell(cell, value)) {
                error = at_line(path, row.line) + header[static_cast<size_t>(columns[i].value)] +
                        " is not a number: '" + cell + "'";
                return false;
            }
            if (columns[i].divisor >= 0) {
                const std::string& fi = row.fields[static_cast<size_t>(columns[i].divisor)];
                if (!parse_cell(fi, divisor)) {
                    error = at_line(path, row.line) +
                            header[static_cast<size_t>(columns[i].divisor)] +
                            " is not a number: '" + fi + "'";
                    return false;
                }
                // No ratio while nothing is inspired.
                value = divisor > 0 ? value / divisor : NAN;
            }
            run.series[i].minutes.push_back(minutes);
            run.series[i].values.push_back(value);
        }
    }
    return true;
}
