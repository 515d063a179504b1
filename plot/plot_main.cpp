// vapora-plot: saved runs of the simulator compared in one picture.
//
//   vapora-plot [--compartment NAME] [--mac|--pct|--fa-fi] [--from MIN] [--to MIN]
//               [--label TEXT]... [--all-series] [--light] [--title TEXT] [-o FILE.png]
//               RUN.csv...
//
// Status 0: the picture was written; 2: a wrong command line or a file that is no saved run
// (one line on standard error naming the file and the line); 1: the picture cannot be written
// (or the memory ran out).
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "hosts/common/picture_file.h"
#include "platform/printable_text.h"
#include "hosts/common/png_encode.h"
#include "hosts/common/program_options.h"
#include "plot/chart.h"
#include "plot/run_file.h"
#include "platform/standard_streams.h"
#include "recorder/recorder.h"

namespace {

constexpr int writeStatus = 1;

const char plotUsage[] =
    "Usage: vapora-plot [--compartment NAME] [--mac|--pct|--fa-fi] [--from MIN] [--to MIN]\n"
    "                   [--label TEXT]... [--all-series] [--light] [--title TEXT]\n"
    "                   [-o FILE.png] RUN.csv...\n"
    "       vapora-plot --help | --version\n"
    "Compares saved runs of the simulator in one picture.\n"
    "\n"
    "Draws one compartment of the series of saved runs (vapora's Ctrl+S files) against\n"
    "simulated minutes, as a 1280x960 PNG.\n"
    "\n"
    "Options:\n"
    "  --compartment NAME  inspired, alveolar (the default), arterial, venous, brain, muscle\n"
    "                      or fat\n"
    "  --mac               in multiples of each agent's MAC (the default)\n"
    "  --pct               in per cent of one atmosphere\n"
    "  --fa-fi             alveolar over inspired, whatever the compartment\n"
    "  --from MIN, --to MIN  the stretch of simulated time shown\n"
    "  --label TEXT        the legend's name for the next run (else its file name)\n"
    "  --all-series        every series in the files, not only those displayed\n"
    "  --light             dark lines on white, for print (else the program's colours on\n"
    "                      black)\n"
    "  --title TEXT        a title above the chart's own\n"
    "  -o FILE.png         the picture's name (never replaced); else "
    "vapora-plot-NNN.png\n" VAPORA_STANDARD_OPTIONS_USAGE "\n"
    "An option that has no effect (--compartment with --fa-fi) is named in a warning on\n"
    "standard error, and the picture is drawn without it.\n"
    "\n"
    "Exit status:\n"
    "  0            the picture was written\n"
    "  1            the picture cannot be written, or the memory ran out\n"
    "  2            a bad command line, or a file that is no saved run\n";

[[noreturn]] void fail(int status, const std::string& message) {
    std::fprintf(stderr, "vapora-plot: %s\n", message.c_str());
    std::exit(status);
}

// A wrong command line: the line, then how the command is used.
[[noreturn]] void fail_usage(const std::string& message) {
    print_usage_error("vapora-plot", message.c_str(), plotUsage);
    std::exit(usageStatus);
}

double minutes_argument(const char* option, const char* text) {
    char* end = nullptr;
    const double value = text ? std::strtod(text, &end) : NAN;
    if (!text || end == text || *end != '\0' || !std::isfinite(value) || value < 0)
        fail_usage(std::string(option) + " needs simulated minutes, a number from 0 up");
    if (value > plotLongestMinutes)
        fail_usage(std::string(option) + " " + printable_text(text) +
                   ": beyond the longest run (71582788 minutes)");
    return value;
}

bool known_compartment(const std::string& name) {
    for (const char* compartment : recordedCompartmentNames)
        if (name == compartment) return true;
    return false;
}

std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the command line asks for.
struct PlotCommand {
    PlotRequest request;
    ChartRange range;
    ChartLook look;
    std::vector<std::string> labels;
    std::vector<std::string> paths;
    std::string output; // empty: the next free vapora-plot-NNN.png
};

// Reads the command line into command; ends the program on --help, --version or a mistake.
void parse_plot_command_line(int argc, char** argv, PlotCommand& command) {
    PlotRequest& request = command.request;
    ChartRange& range = command.range;
    int unitOptions = 0;
    bool optionsEnded = false;
    bool compartmentGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            command.paths.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (is_help_option(argv[i])) {
            std::exit(print_help("vapora-plot", plotUsage));
        } else if (is_version_option(argv[i])) {
            std::exit(print_version("vapora-plot"));
        } else if (arg == "--compartment") {
            if (!next || !known_compartment(next))
                fail_usage("--compartment needs one of inspired, alveolar, arterial, "
                           "venous, brain, muscle, fat");
            request.compartment = next;
            compartmentGiven = true;
            ++i;
        } else if (arg == "--mac" || arg == "--pct" || arg == "--fa-fi") {
            request.unit = arg == "--mac"   ? PlotUnit::mac
                           : arg == "--pct" ? PlotUnit::pct
                                            : PlotUnit::faOverFi;
            ++unitOptions;
        } else if (arg == "--from") {
            range.fromMinutes = minutes_argument("--from", next);
            range.hasFrom = true;
            ++i;
        } else if (arg == "--to") {
            range.toMinutes = minutes_argument("--to", next);
            range.hasTo = true;
            ++i;
        } else if (arg == "--label") {
            if (!next) fail_usage("--label needs a text");
            command.labels.push_back(next);
            ++i;
        } else if (arg == "--all-series") {
            request.allSeries = true;
        } else if (arg == "--light") {
            command.look.light = true;
        } else if (arg == "--title") {
            if (!next) fail_usage("--title needs a text");
            command.look.title = next;
            ++i;
        } else if (arg == "-o") {
            if (!next || !*next) fail_usage("-o needs a file name");
            command.output = next;
            ++i;
        } else {
            fail_usage("unknown option " + printable_text(arg));
        }
    }
    if (unitOptions > 1) fail_usage("only one of --mac, --pct and --fa-fi");
    if (command.paths.empty()) fail_usage("no run given");
    if (command.labels.size() > command.paths.size())
        fail_usage(std::to_string(command.labels.size()) + " labels for " +
                   std::to_string(command.paths.size()) + " runs");
    if (range.hasFrom && range.hasTo && !(range.fromMinutes < range.toMinutes))
        fail_usage("--from must be below --to");
    if (compartmentGiven && request.unit == PlotUnit::faOverFi)
        std::fprintf(stderr, "vapora-plot: warning: --compartment %s is ignored: --fa-fi is "
                             "always alveolar over inspired\n",
                     request.compartment.c_str());
}

// Writes the picture under the asked name, or the next free one, which output then holds.
void write_plot_picture(const Canvas& canvas, std::string& output) {
    std::vector<uint8_t> png;
    if (!encode_png(canvas_rgb(canvas).data(), canvas.width, canvas.height, png))
        fail(writeStatus, "no memory to encode the picture");
    const int error = output.empty() ? write_file_next_free("vapora-plot-", ".png", png, output)
                                     : write_file_new(output.c_str(), png);
    if (error == EEXIST && output.empty())
        fail(writeStatus, "the picture cannot be written: " +
                              no_free_name_text("vapora-plot-", ".png"));
    if (error == EEXIST)
        fail(writeStatus, printable_text(output) + ": exists already; it is not replaced");
    if (error != 0)
        fail(writeStatus, (output.empty() ? std::string("the picture") : printable_text(output)) +
                              ": cannot be written: " + std::strerror(error));
}

// Memory that runs out (a run of millions of rows on a small machine) ends with one line and
// status 1, not an abort; the line is written without allocating.
[[noreturn]] void out_of_memory() {
    std::fputs("vapora-plot: not enough memory to read and draw these runs\n", stderr);
    std::_Exit(writeStatus);
}

} // namespace

int main(int argc, char** argv) {
    standard_streams_open();
    std::set_new_handler(out_of_memory);
    PlotCommand command;
    parse_plot_command_line(argc, argv, command);

    // What one picture's legend can name: a file beyond it is refused before its values are
    // read, and so are the runs together.
    command.request.mostSeries = static_cast<size_t>(chart_most_series());
    size_t seriesInAll = 0;
    std::vector<int> seriesPerRun;
    std::vector<PlotRun> runs(command.paths.size());
    for (size_t i = 0; i < command.paths.size(); ++i) {
        std::string error;
        if (!read_plot_run(command.paths[i], command.request, runs[i], error))
            fail(usageStatus, error);
        seriesInAll += runs[i].series.size();
        seriesPerRun.push_back(static_cast<int>(runs[i].series.size()));
        if (seriesInAll > command.request.mostSeries)
            fail(usageStatus, "too many series for one picture: its legend names at most " +
                                  std::to_string(command.request.mostSeries) +
                                  " (fewer runs, or without --all-series)");
        // Each run's name takes a legend line of its own too.
        if (!chart_legend_fits(seriesPerRun))
            fail(usageStatus, "too many runs and series for one picture: the legend would leave "
                              "the axes no room (fewer runs, or without --all-series)");
        runs[i].label = i < command.labels.size() ? command.labels[i] : base_name(command.paths[i]);
    }

    // A picture with no curve in it is more likely a mistaken --from or --to than a wish.
    if (values_in_range(runs, command.range) == 0)
        fail(usageStatus, "nothing to draw: no value of the runs lies between --from and --to");

    Canvas canvas;
    chart_draw(canvas, runs, command.request, command.range, command.look);
    write_plot_picture(canvas, command.output);
    std::printf("vapora-plot: %s\n", printable_text(command.output).c_str());
    return 0;
}
