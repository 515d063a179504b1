// vapora-plot's reader of saved runs on any bytes, then the chart of what it read: in every
// unit, the displayed series and all of them. A run the reader takes must draw, in bounded
// time; a refusal must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "plot/canvas.h"
#include "plot/chart.h"
#include "plot/run_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const struct {
        PlotUnit unit;
        bool allSeries;
    } requests[] = {{PlotUnit::mac, false}, {PlotUnit::faOverFi, false}, {PlotUnit::pct, true}};
    for (const auto& r : requests) {
        PlotRequest request;
        request.unit = r.unit;
        request.allSeries = r.allSeries;
        request.mostSeries = static_cast<size_t>(chart_most_series());
        std::vector<PlotRun> runs(1);
        std::string error;
        if (!read_plot_run_text("run.csv", text, request, runs[0], error)) {
            if (error.empty()) std::abort();
            continue;
        }
        runs[0].label = "run.csv";
        Canvas canvas;
        chart_draw(canvas, runs, request, ChartRange{});
    }
    return 0;
}
