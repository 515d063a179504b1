// vapora-plot's drawing and reading: a curve far off the scale still draws what the picture
// shows of it, the axes end for any run the reader takes, and the reader keeps only the series
// it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plot/canvas.h"
#include "plot/chart.h"
#include "plot/run_file.h"

namespace {

int pixels_of(const Canvas& canvas, uint8_t colour) {
    int count = 0;
    for (uint8_t p : canvas.pixels)
        count += p == colour;
    return count;
}

} // namespace

// A segment from far outside the picture to far outside it again draws the stretch across the
// picture, the same pixels as the segment cut to the picture's own edges, and so does a dashed
// one (the dashes keep their place along the whole segment).
TEST(PlotCanvas, SegmentsFarOffTheScaleDrawTheirVisiblePart) {
    const struct {
        double x1, y1, x2, y2;
    } rows[] = {
        {-4e7, 100, 4e7, 100},         // across, ten million times the picture's width
        {100, -1e12, 100, 1e12},       // up and down
        {-1e9, -1e9 + 50, 1e9, 1e9 + 50}, // a diagonal
    };
    for (const auto& row : rows) {
        Canvas canvas;
        canvas_open(canvas, 200, 200, 0);
        Stroke stroke;
        stroke.colour = 9;
        stroke.width = 3;
        canvas_segment(canvas, stroke, row.x1, row.y1, row.x2, row.y2);
        EXPECT_GE(pixels_of(canvas, 9), 3 * 190) << row.x1 << " " << row.y1;
        // Nothing beyond the stroke's width from the line.
        const double dx = row.x2 - row.x1, dy = row.y2 - row.y1, length = std::hypot(dx, dy);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (canvas.pixels[y * 200 + x] == 9) {
                    const double distance =
                        std::fabs(dy * (x - row.x1) - dx * (y - row.y1)) / length;
                    ASSERT_LE(distance, 3.0) << x << "," << y;
                }
    }
    // Wholly outside: nothing, and the dashes move on by its length.
    Canvas canvas;
    canvas_open(canvas, 200, 200, 0);
    Stroke stroke;
    stroke.dashes = {10, 10};
    canvas_segment(canvas, stroke, -1e9, -5, 1e9, -5);
    EXPECT_EQ(pixels_of(canvas, stroke.colour), 0);
    EXPECT_EQ(stroke.travelled, 2e9);
}

// Runs at the edges of what a run can hold give a picture, and one beyond them is refused.
TEST(PlotReader, RunsAtTheLimitsAreDrawnAndBeyondThemRefused) {
    const std::string header = "time_min,X_alveolar_mac,X_alveolar_pct,X_inspired_pct,displayed\r\n";
    const struct {
        std::string rows;
        bool read;
    } cases[] = {
        {"0,0,0,0,X\r\n71582788,1000000,1,1e-300,X\r\n", true},
        {"0,-1000000,0,0,X\r\n0.0000001,1000000,1,1,X\r\n", true},
        {"0,0,0,0,X\r\n1,1.7e308,1.7e308,1,X\r\n", false},
        {"0,0,0,0,X\r\n1.7e308,1,1,1,X\r\n", false},
        {"-1,0,0,0,X\r\n", false},
        {"0,0,0,0,X\r\n71582789,1,1,1,X\r\n", false},
    };
    for (const auto& c : cases)
        for (PlotUnit unit : {PlotUnit::mac, PlotUnit::faOverFi}) {
            PlotRequest request;
            request.unit = unit;
            std::vector<PlotRun> runs(1);
            std::string error;
            ASSERT_EQ(read_plot_run_text("run.csv", header + c.rows, request, runs[0], error),
                      c.read)
                << c.rows << error;
            if (!c.read) continue;
            Canvas canvas;
            chart_draw(canvas, runs, request, ChartRange{});
            EXPECT_GT(pixels_of(canvas, 15), 0);
            // And at a stretch far shorter than a unit of the last place.
            ChartRange range;
            range.hasFrom = range.hasTo = true;
            range.fromMinutes = 71582787.9999;
            range.toMinutes = 71582788;
            chart_draw(canvas, runs, request, range);
        }
}

// Of a file with many series only those displayed are kept; names are matched once each, in
// the order the displayed column first names them.
TEST(PlotReader, KeepsOnlyTheDisplayedSeries) {
    std::string header = "time_min";
    for (int i = 0; i < 3000; ++i)
        header += ",S" + std::to_string(i) + "_alveolar_mac";
    header += ",displayed\r\n";
    std::string text = header;
    for (int row = 0; row < 4; ++row) {
        text += std::to_string(row);
        for (int i = 0; i < 3000; ++i)
            text += ",0.5";
        text += row < 2 ? ",S7|S2999\r\n" : ",S2999|S1\r\n";
    }
    PlotRequest request;
    PlotRun run;
    std::string error;
    ASSERT_TRUE(read_plot_run_text("run.csv", text, request, run, error)) << error;
    ASSERT_EQ(run.series.size(), 3u);
    EXPECT_EQ(run.series[0].name, "S7");
    EXPECT_EQ(run.series[1].name, "S2999");
    EXPECT_EQ(run.series[2].name, "S1");
    EXPECT_EQ(run.series[2].values.size(), 4u);
    // A limit on the series is a refusal before any value is read.
    request.mostSeries = 2;
    EXPECT_FALSE(read_plot_run_text("run.csv", text, request, run, error));
    EXPECT_EQ(error, "run.csv: 3 series, more than one picture's legend can name (at most 2)");
}
