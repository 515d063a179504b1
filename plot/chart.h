// The comparison picture: one compartment of every series of every run against simulated
// minutes, axes with numbers, the agents' own colours, runs told apart by line style, a legend
// naming each run once, with its series after it.
#pragma once

#include <string>
#include <vector>

#include "plot/canvas.h"
#include "plot/run_file.h"

constexpr int chartWidth = 1280;
constexpr int chartHeight = 960;

// How the picture looks: the program's colours on black, or dark lines on white for print
// (--light), and a title of the user's above the chart's own (--title).
struct ChartLook {
    bool light = false;
    std::string title;
};

struct ChartRange {
    bool hasFrom = false, hasTo = false;
    double fromMinutes = 0, toMinutes = 0;
};

void chart_draw(Canvas& canvas, const std::vector<PlotRun>& runs, const PlotRequest& request,
                const ChartRange& range, const ChartLook& look = ChartLook{});
// The most legend entries (series of all the runs) the picture lays out with room for the axes.
int chart_most_series();
// Whether a legend of these runs (the count of series of each) leaves the axes their least
// height: a run's name takes a line of its own, and its series do not break across columns.
bool chart_legend_fits(const std::vector<int>& seriesPerRun);
// How many values of all the runs lie within the range (NaN cells left out).
int values_in_range(const std::vector<PlotRun>& runs, const ChartRange& range);
// The step between axis numbers for a span: 1, 2 or 5 times a power of ten, at most `most`
// steps.
double nice_step(double span, int most);
