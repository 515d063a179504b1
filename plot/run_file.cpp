/*
 * Turns a saved run's CSV text into one curve per series, reading it twice so that no parsed table
 * of rows is ever held. The first pass checks the width of the rows and gathers the series names;
 * the second finds the columns those names need and stores the numbers, so it depends on the first
 * one's header and names. Both pull records through one CsvInput, which carries the position, the
 * line count and the fault flags and is rewound before each pass. A regular file is read in
 * pieces, while a pipe is gathered into a string first. The first fault ends the reading with one
 * line of error text.
 */
#include "plot/run_file.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

#include "platform/printable_text.h"

namespace {

constexpr long long maxFileBytes = 256LL * 1024 * 1024; // a saved run is a few MB at the most
constexpr size_t pieceBytes = 65536;

// The next byte, or false at the end of the text (or when the file fails).
bool next_byte(CsvInput& input, char& c) {
    // The limit counts bytes taken, not the size the file system reports, so it holds for a text
    // in memory and for a file that grows while it is read.
    if (input.taken >= maxFileBytes) {
        input.tooLarge = true;
        return false;
    }
    // A refill overwrites the piece, so only the newest byte can be given back. Without a file the
    // piece is the whole text, and running off it is the end. After an empty read, ended keeps
    // later calls from reading the file again.
    if (input.at >= input.piece.size()) {
        if (!input.file || input.ended) return false;
        input.piece.resize(pieceBytes);
        const size_t got = std::fread(input.piece.data(), 1, pieceBytes, input.file);
        input.piece.resize(got);
        input.at = 0;
        if (got == 0) {
            input.ended = true;
            if (std::ferror(input.file)) {
                input.failed = true;
                // Kept at once, because the message is made later, when other calls may have
                // changed errno.
                input.readError = errno;
            }
            return false;
        }
    }
    c = input.piece[input.at++];
    ++input.taken;
    return true;
}

// Takes a byte and hands it back. Stepping back is valid even after a refill, since next_byte has
// then left the position at 1. The count goes back too, or peeked bytes would count twice towards
// the size limit.
bool peek_byte(CsvInput& input, char& c) {
    if (!next_byte(input, c)) return false;
    --input.at;
    --input.taken;
    return true;
}

// At the end of the text; a file that fails or is too large is at its end too, and the next
// record says why.
bool at_end(CsvInput& input) {
    char c = 0;
    // A text over the limit does not count as ended, so the caller's loop asks for another record
    // and gets the size error from it. A failed read does count as ended, which is why the passes
    // test failed after their loops.
    return !peek_byte(input, c) && !input.tooLarge;
}

std::string at_line(const std::string& shownPath, int line) {
    return shownPath + ":" + std::to_string(line) + ": ";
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
    // The number must use up the whole cell, so 1.2x is refused. strtod reports an overflow such
    // as 1e999 through errno but does not clear it on success, so it is zeroed beforehand. The
    // words inf and nan parse, and the last test refuses them.
    return end == cell.c_str() + cell.size() && errno == 0 && std::isfinite(value);
}

bool ends_with(const std::string& text, const std::string& end) {
    // The sizes are compared first, because the subtraction would wrap round for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Names in the order first seen, each once, in time proportional to their number.
struct UniqueNames {
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
};

void add_unique(UniqueNames& unique, const std::string& name) {
    // The set tells whether a name is new and the vector keeps the order; changing both only here
    // keeps them in step.
    if (unique.seen.insert(name).second) unique.names.push_back(name);
}

// The columns one series needs: the value itself, or alveolar and inspired for FA/FI.
struct SeriesColumns {
    size_t value = 0;
    size_t divisor = 0;
    bool hasDivisor = false;
};

std::string value_column(const std::string& series, const PlotRequest& request) {
    // FA/FI ignores the compartment asked for. Otherwise a series A in brain gives A_brain_mac or
    // A_brain_pct, by the unit.
    if (request.unit == PlotUnit::faOverFi) return series + "_alveolar_pct";
    return series + "_" + request.compartment + (request.unit == PlotUnit::mac ? "_mac" : "_pct");
}

// The input rewound to its start, the byte order mark a spreadsheet's "CSV UTF-8" export
// begins with passed over.
bool rewind_input(CsvInput& input) {
    // Only a file's piece is dropped, to be read again from offset 0. For a text in memory the
    // piece is all there is to read and must stay.
    if (input.file) {
        if (std::fseek(input.file, 0, SEEK_SET) != 0) return false;
        std::clearerr(input.file);
        input.piece.clear();
        input.ended = false;
    }
    input.failed = input.tooLarge = false;
    input.at = 0;
    input.taken = 0;
    input.line = 1;
    char bom[3] = {};
    for (int i = 0; i < 3; ++i)
        if (!next_byte(input, bom[i])) break;
    // A mark that matches stays taken; left in, it would become part of the first header field,
    // which would then not equal time_min.
    if (std::memcmp(bom, "\xEF\xBB\xBF", 3) != 0) {
        // Not a mark: start again at the first byte (still in the piece read).
        input.taken = 0;
        input.at = 0;
    }
    return true;
}

// The header and the first pass: every row checked for its width, its bytes and the series it
// displayed; nothing of the rows is kept.
struct FirstPass {
    std::vector<std::string> header;
    UniqueNames names;
    int rows = 0;
    int firstRowLine = 0;
    int endLine = 0;
};

// The largest size_t, since 0 is a real column: the time.
constexpr size_t noColumn = static_cast<size_t>(-1);

// The first column of each name asked for (noColumn where there is none), in one look along the
// header however many names are asked for.
std::vector<size_t> columns_of(const std::vector<std::string>& header,
                               const std::vector<std::string>& names) {
    std::unordered_map<std::string, size_t> wanted;
    // emplace leaves an existing entry alone, so a repeated name shares one entry. The result
    // still has one column for each name asked for, in the same order, and second_pass relies on
    // that when it picks columns by index.
    for (const std::string& name : names)
        wanted.emplace(name, noColumn);
    for (size_t i = 0; i < header.size(); ++i) {
        const auto found = wanted.find(header[i]);
        if (found != wanted.end() && found->second == noColumn) found->second = i;
    }
    std::vector<size_t> columns;
    for (const std::string& name : names)
        columns.push_back(wanted[name]);
    return columns;
}

// Which fields of a row are kept: those of the columns given.
std::vector<bool> keep_only(const std::vector<size_t>& columns, size_t width) {
    // A column other than noColumn must be below width, as those found in a header of that width
    // are. Passing over noColumn lets first_pass hand it in when there is no displayed list to
    // read.
    std::vector<bool> keep(width, false);
    for (size_t column : columns)
        if (column != noColumn) keep[column] = true;
    return keep;
}

// What one reading carries from call to call. The request is borrowed from the caller and must
// outlive it; error is set by fail and copied out when the reading returns false.
struct Reading {
    std::string shownPath; // printable
    const PlotRequest* request = nullptr;
    CsvInput input;
    std::string error;
};

bool fail(Reading& reading, int line, const std::string& what) {
    reading.error = line > 0 ? at_line(reading.shownPath, line) + what : reading.shownPath + ": " + what;
    return false;
}

// The record at the input, with a fault of the file said as one line.
bool next_record(Reading& reading, std::vector<std::string>& fields, int& recordLine,
                 const std::vector<bool>* keep = nullptr) {
    recordLine = reading.input.line;
    std::string error;
    reading.input.sawNul = false;
    if (!read_csv_record(reading.input, fields, error, keep))
        return fail(reading, reading.input.tooLarge || reading.input.failed ? 0 : recordLine,
                    error);
    if (reading.input.sawNul) return fail(reading, recordLine, "binary data, not a saved vapora run");
    return true;
}

bool read_header(Reading& reading, FirstPass& pass) {
    // Tested before a record is read, because read_csv_record at the end of the text succeeds with
    // one empty field, which would pass for a header with the wrong name.
    if (at_end(reading.input)) {
        if (reading.input.failed)
            return fail(reading, 0, std::string("cannot be read: ") + std::strerror(reading.input.readError));
        return fail(reading, 1, "the file is empty, not a saved vapora run");
    }
    int line = 0;
    if (!next_record(reading, pass.header, line)) return false;
    const std::vector<std::string>& header = pass.header;
    // A record that was read has at least one field, so header[0] exists. A header with semicolons
    // and no commas lands in it whole, which the next test recognises by its first nine
    // characters.
    if (header[0] != "time_min") {
        if (header[0].compare(0, 9, "time_min;") == 0)
            return fail(reading, 1,
                        "the fields are separated by semicolons (a spreadsheet's export?), not "
                        "commas");
        return fail(reading, 1, "not a saved vapora run (the header does not begin with time_min)");
    }
    return true;
}

bool first_pass(Reading& reading, FirstPass& pass) {
    if (!read_header(reading, pass)) return false;
    const size_t displayed = columns_of(pass.header, {"displayed"})[0];
    // A missing displayed column is no fault yet: it matters only without allSeries, and is
    // reported after the rows.
    const bool fromDisplayed = !reading.request->allSeries && displayed != noColumn;
    // Of the rows only the time (for the blank lines) and the displayed series are kept.
    const std::vector<bool> keep =
        keep_only({0, fromDisplayed ? displayed : noColumn}, pass.header.size());
    std::vector<std::string> fields;
    while (!at_end(reading.input)) {
        int line = 0;
        if (!next_record(reading, fields, line, &keep)) return false;
        if (fields.size() == 1 && fields[0].empty()) continue; // a blank line
        // Fields that are not kept come back empty but still count, so this compares the row's
        // true width. It also makes the index into fields below valid.
        if (fields.size() != pass.header.size())
            return fail(reading, line,
                        std::to_string(fields.size()) + " fields where the header has " +
                            std::to_string(pass.header.size()));
        if (pass.rows++ == 0) pass.firstRowLine = line;
        if (!fromDisplayed) continue;
        const std::string& shown = fields[displayed];
        // Splits the cell at its bars. In A|B the first bar is at 1 and gives A; the search from 2
        // finds none, so the size, 3, serves as the bar and gives B. Empty pieces, as in A||B, are
        // skipped.
        size_t start = 0;
        while (start < shown.size()) {
            size_t bar = shown.find('|', start);
            if (bar == std::string::npos) bar = shown.size();
            if (bar > start) add_unique(pass.names, shown.substr(start, bar - start));
            start = bar + 1;
        }
    }
    pass.endLine = reading.input.line;
    if (reading.input.failed)
        return fail(reading, 0, std::string("cannot be read: ") + std::strerror(reading.input.readError));
    if (pass.rows == 0) return fail(reading, pass.endLine, "no rows after the header");
    // Here the header names the series, in column order: the 13 characters of the ending are cut
    // off, so A_inspired_pct gives A. The rows were still checked for width.
    if (reading.request->allSeries) {
        for (const std::string& column : pass.header)
            if (ends_with(column, "_inspired_pct"))
                add_unique(pass.names, column.substr(0, column.size() - 13));
    } else if (displayed == noColumn) {
        return fail(reading, 1, "no column displayed (not a saved vapora run?)");
    }
    if (pass.names.names.empty())
        return fail(reading, pass.firstRowLine, "no series was displayed in this run");
    // Refused here, before second_pass stores any value.
    if (pass.names.names.size() > reading.request->mostSeries)
        return fail(reading, 0,
                    std::to_string(pass.names.names.size()) +
                        " series, more than one picture's legend can name (at most " +
                        std::to_string(reading.request->mostSeries) + ")");
    return true;
}

// A cell of a row as a value the run can hold.
bool row_value(Reading& reading, const FirstPass& pass, const std::vector<std::string>& fields,
               size_t column, int line, double& value) {
    // The row must already have the header's width, which second_pass checks before it calls this.
    const std::string& cell = fields[column];
    if (!parse_cell(cell, value))
        return fail(reading, line,
                    printable_text(pass.header[column]) + " is not a number: '" +
                        printable_text(cell) + "'");
    // An empty cell arrives as NaN, and a comparison with NaN is false, so it passes as no value.
    if (std::fabs(value) > plotLargestValue)
        return fail(reading, line,
                    printable_text(pass.header[column]) + " " + printable_text(cell) +
                        " is beyond what a run can hold (at most 1000000 either way)");
    return true;
}

bool second_pass(Reading& reading, const FirstPass& pass, PlotRun& run) {
    const PlotRequest& request = *reading.request;
    // Each series' value column, then (for FA/FI) its inspired one.
    std::vector<std::string> wanted;
    // For FA/FI the list runs value, divisor, value, divisor. The second series (n = 1) then finds
    // its pair at found[2] and found[3]; with other units it is found[1] alone.
    for (const std::string& name : pass.names.names) {
        wanted.push_back(value_column(name, request));
        if (request.unit == PlotUnit::faOverFi) wanted.push_back(name + "_inspired_pct");
    }
    std::vector<size_t> found = columns_of(pass.header, wanted);
    for (size_t i = 0; i < wanted.size(); ++i)
        if (found[i] == noColumn) return fail(reading, 1, "no column " + printable_text(wanted[i]));
    std::vector<SeriesColumns> columns;
    const size_t perSeries = request.unit == PlotUnit::faOverFi ? 2 : 1;
    for (size_t n = 0; n < pass.names.names.size(); ++n) {
        const std::string& name = pass.names.names[n];
        SeriesColumns c;
        c.value = found[n * perSeries];
        if (perSeries == 2) {
            c.divisor = found[n * perSeries + 1];
            c.hasDivisor = true;
        }
        // columns and run.series grow together, so one index means the same series in both when
        // the rows are read.
        columns.push_back(c);
        PlotSeries series;
        series.name = name;
        series.withN2O = ends_with(name, "+N2O");
        series.minutes.reserve(static_cast<size_t>(pass.rows));
        series.values.reserve(static_cast<size_t>(pass.rows));
        run.series.push_back(series);
    }

    if (!rewind_input(reading.input))
        return fail(reading, 0, std::string("cannot be read again: ") + std::strerror(errno));
    // Of the rows only the time and these columns are kept.
    found.push_back(0);
    // Column 0 joined the list only after the series had picked theirs by index, so the time is
    // kept without shifting them.
    const std::vector<bool> keep = keep_only(found, pass.header.size());
    std::vector<std::string> fields;
    int line = 0;
    if (!next_record(reading, fields, line, &keep)) return false; // the header, read before
    while (!at_end(reading.input)) {
        if (!next_record(reading, fields, line, &keep)) return false;
        if (fields.size() == 1 && fields[0].empty()) continue;
        // The file changed since the first pass.
        if (fields.size() != pass.header.size())
            return fail(reading, line,
                        std::to_string(fields.size()) + " fields where the header has " +
                            std::to_string(pass.header.size()));
        double minutes = 0;
        // parse_cell accepts an empty cell as NaN, which will do for a value but not for a time,
        // hence the second test.
        if (!parse_cell(fields[0], minutes) || std::isnan(minutes))
            return fail(reading, line,
                        "time_min is not a number: '" + printable_text(fields[0]) + "'");
        if (minutes < 0 || minutes > plotLongestMinutes)
            return fail(reading, line,
                        "time_min " + printable_text(fields[0]) +
                            " is beyond what a run can hold (0 to 71582788 minutes)");
        for (size_t i = 0; i < columns.size(); ++i) {
            double value = 0;
            double divisor = 1;
            if (!row_value(reading, pass, fields, columns[i].value, line, value)) return false;
            // Alveolar 1.5 over inspired 2 gives 0.75. An empty or zero divisor fails the test
            // above 0 and gives NaN. 1000000 over 1e-305 overflows to infinity, which becomes NaN
            // as well.
            if (columns[i].hasDivisor) {
                if (!row_value(reading, pass, fields, columns[i].divisor, line, divisor))
                    return false;
                // No ratio while nothing is inspired.
                value = divisor > 0 ? value / divisor : NAN;
                if (!std::isfinite(value)) value = NAN; // a divisor of almost nothing
            }
            // The time is stored even when the value is NaN, so minutes and values stay equally
            // long and a gap keeps its place.
            run.series[i].minutes.push_back(minutes);
            run.series[i].values.push_back(value);
        }
    }
    if (reading.input.failed)
        return fail(reading, 0, std::string("cannot be read: ") + std::strerror(reading.input.readError));
    return true;
}

// Drops the series of an earlier reading first. After a false return the run can hold series that
// are empty or filled only up to the faulty row.
bool read_run(Reading& reading, PlotRun& run) {
    run.series.clear();
    FirstPass pass;
    rewind_input(reading.input);
    if (!first_pass(reading, pass)) return false;
    return second_pass(reading, pass, run);
}

} // namespace

bool read_csv_record(CsvInput& input, std::vector<std::string>& fields, std::string& error,
                     const std::vector<bool>* keep) {
    fields.clear();
    std::string field;
    bool quoted = false;
    // Whether the characters of the field being read are kept.
    const auto kept = [&] { return !keep || (fields.size() < keep->size() && (*keep)[fields.size()]); };
    // kept looks up the field by the number already finished, so it has to be asked again after
    // each comma. Fields beyond the width of keep are not kept, yet they are still counted.
    bool keeping = kept();
    bool started = false; // the field has a character, kept or not
    const int firstLine = input.line;
    for (;;) {
        char c = 0;
        if (!next_byte(input, c)) {
            if (input.tooLarge) {
                error = "larger than 256 MB, not a saved vapora run";
                return false;
            }
            if (input.failed) {
                error = std::string("cannot be read: ") + std::strerror(input.readError);
                return false;
            }
            if (quoted) {
                error = "a quoted field begun on line " + std::to_string(firstLine) +
                        " is not closed";
                return false;
            }
            // The last record needs no line break: the end of the text finishes it.
            fields.push_back(field);
            return true;
        }
        if (quoted) {
            // Two quotes inside a quoted field stand for one, so "a""b" reads as a"b. A quote
            // followed by anything else closes the quoting, and the field goes on unquoted to the
            // next comma or line end.
            if (c == '"') {
                char after = 0;
                if (peek_byte(input, after) && after == '"') {
                    if (keeping) field += '"';
                    started = true;
                    next_byte(input, after);
                } else {
                    quoted = false;
                }
            } else {
                // A line break in quotes is part of the field. It is counted so that later records
                // report their right lines.
                if (c == '\n') ++input.line;
                if (c == '\0') input.sawNul = true;
                if (keeping) field += c;
                started = true;
            }
            continue;
        }
        char after = 0;
        // A quote opens quoting only before the field's first character; in 5"x it is an ordinary
        // character. This is why started is set even for characters that are not kept.
        if (c == '"' && !started) {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
            keeping = kept();
            started = false;
        } else if (c == '\n' || (c == '\r' && peek_byte(input, after) && after == '\n')) {
            // CR and LF together are one line end, so the LF is taken too. A CR alone falls to the
            // branch below and stays in the field.
            if (c == '\r') next_byte(input, after);
            ++input.line;
            fields.push_back(field);
            return true;
        } else {
            if (c == '\0') input.sawNul = true;
            if (keeping) field += c;
            started = true;
        }
    }
}

bool read_plot_run(const std::string& path, const PlotRequest& request, PlotRun& run,
                   std::string& error) {
    run.path = path;
    Reading reading;
    reading.shownPath = printable_text(path);
    reading.request = &request;
    FILE* file = std::fopen(path.c_str(), "rb");
    struct stat info {};
    if (!file || fstat(fileno(file), &info) != 0) {
        error = reading.shownPath + ": cannot be read: " + std::strerror(errno);
        if (file) std::fclose(file);
        return false;
    }
    // Some systems let a directory be opened for reading and fail only on the read, so it is
    // turned away here with the usual message.
    if (S_ISDIR(info.st_mode)) {
        std::fclose(file);
        error = reading.shownPath + ": cannot be read: " + std::strerror(EISDIR);
        return false;
    }
    bool read = false;
    // Only a regular file is read piece by piece, because the second pass has to seek back to its
    // start.
    if (S_ISREG(info.st_mode)) {
        reading.input.file = file;
        read = read_run(reading, run);
        std::fclose(file);
    } else {
        // A pipe cannot be read twice: its text is kept whole (at most 256 MB).
        std::string text;
        char buffer[pieceBytes];
        size_t got = 0;
        // The size is tested before each append, so the text can pass the limit by less than one
        // piece of 65536 bytes. That excess is enough for next_byte to report it as too large.
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 &&
               static_cast<long long>(text.size()) <= maxFileBytes)
            text.append(buffer, got);
        const bool failed = std::ferror(file) != 0;
        // Saved first, since fclose may change errno.
        const int savedErrno = errno;
        std::fclose(file);
        if (failed) {
            error = reading.shownPath + ": cannot be read: " + std::strerror(savedErrno);
            return false;
        }
        return read_plot_run_text(path, text, request, run, error);
    }
    if (!read) error = reading.error;
    return read;
}

bool read_plot_run_text(const std::string& path, const std::string& text,
                        const PlotRequest& request, PlotRun& run, std::string& error) {
    run.path = path;
    Reading reading;
    reading.shownPath = printable_text(path);
    reading.request = &request;
    // With no file set, the text serves as the single piece, and rewinding only moves the position
    // back to its start.
    reading.input.piece = text;
    const bool read = read_run(reading, run);
    if (!read) error = reading.error;
    return read;
}
