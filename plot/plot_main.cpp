// vapora-plot: saved runs of the simulator compared in one picture.
//
//   vapora-plot [--compartment NAME] [--mac|--pct|--fa-fi] [--from MIN] [--to MIN]
//               [--label TEXT]... [--all-series] [-o FILE.png] RUN.csv...
//
// Status 0: the picture was written; 2: a wrong command line or a file that is no saved run
// (one line on standard error naming the file and the line); 1: the picture cannot be written.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/common/picture_file.h"
#include "hosts/common/program_options.h"
#include "hosts/common/png_encode.h"
#include "plot/chart.h"
#include "plot/run_file.h"
#include "recorder/recorder.h"

namespace {

constexpr int writeStatus = 1;

const char plotUsage[] =
    "Usage: vapora-plot [--compartment NAME] [--mac|--pct|--fa-fi] [--from MIN] [--to MIN]\n"
    "                   [--label TEXT]... [--all-series] [-o FILE.png] RUN.csv...\n"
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
    "  -o FILE.png         the picture's name (never replaced); else vapora-plot-NNN.png\n"
    VAPORA_STANDARD_OPTIONS_USAGE
    "\n"
    "Exit status:\n"
    "  0            the picture was written\n"
    "  1            the picture cannot be written\n"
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

} // namespace

int main(int argc, char** argv) {
    PlotRequest request;
    ChartRange range;
    std::vector<std::string> labels;
    std::vector<std::string> paths;
    std::string output;
    int unitOptions = 0;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            paths.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (is_help_option(argv[i])) {
            return print_help("vapora-plot", plotUsage);
        } else if (is_version_option(argv[i])) {
            return print_version("vapora-plot");
        } else if (arg == "--compartment") {
            if (!next || !known_compartment(next))
                fail_usage("--compartment needs one of inspired, alveolar, arterial, "
                                  "venous, brain, muscle, fat");
            request.compartment = next;
            ++i;
        } else if (arg == "--mac" || arg == "--pct" || arg == "--fa-fi") {
            request.unit = arg == "--mac" ? PlotUnit::mac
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
            labels.push_back(next);
            ++i;
        } else if (arg == "--all-series") {
            request.allSeries = true;
        } else if (arg == "-o") {
            if (!next || !*next) fail_usage("-o needs a file name");
            output = next;
            ++i;
        } else {
            fail_usage("unknown option " + arg);
        }
    }
    if (unitOptions > 1) fail_usage("only one of --mac, --pct and --fa-fi");
    if (paths.empty()) fail_usage("no run given");
    if (labels.size() > paths.size())
        fail_usage(std::to_string(labels.size()) + " labels for " +
                              std::to_string(paths.size()) + " runs");
    if (range.hasFrom && range.hasTo && !(range.fromMinutes < range.toMinutes))
        fail_usage("--from must be below --to");

    std::vector<PlotRun> runs(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string error;
        if (!read_plot_run(paths[i], request, runs[i], error)) fail(usageStatus, error);
        runs[i].label = i < labels.size() ? labels[i] : base_name(paths[i]);
    }

    // A picture with no curve in it is more likely a mistaken --from or --to than a wish.
    if (values_in_range(runs, range) == 0)
        fail(usageStatus, "nothing to draw: no value of the runs lies between --from and --to");

    Canvas canvas;
    draw_chart(canvas, runs, request, range);
    std::vector<uint8_t> png;
    if (!encode_png(canvas_rgb(canvas).data(), canvas.width, canvas.height, png))
        fail(writeStatus, "no memory to encode the picture");
    const int error = output.empty() ? write_file_next_free("vapora-plot-", ".png", png, output)
                                     : write_file_new(output.c_str(), png);
    if (error == EEXIST && output.empty())
        fail(writeStatus, "no free name up to vapora-plot-9999.png");
    if (error == EEXIST) fail(writeStatus, output + ": exists already; it is not replaced");
    if (error != 0)
        fail(writeStatus, (output.empty() ? std::string("the picture") : output) +
                              ": cannot be written: " + std::strerror(error));
    std::printf("vapora-plot: %s\n", output.c_str());
    return 0;
}
