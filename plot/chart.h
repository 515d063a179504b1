// The comparison picture: one compartment of every series of every run against simulated
// minutes, axes with numbers, the agents' own colours, runs told apart by line style, a legend
// naming each run and series.
#pragma once

#include <vector>

#include "plot/canvas.h"
#include "plot/run_file.h"

constexpr int chartWidth = 1280;
constexpr int chartHeight = 960;

struct ChartRange {
    bool hasFrom = false, hasTo = false;
    double fromMinutes = 0, toMinutes = 0;
};

void chart_draw(Canvas& canvas, const std::vector<PlotRun>& runs, const PlotRequest& request,
                const ChartRange& range);
// The most legend entries (series of all the runs) the picture lays out with room for the axes.
int chart_most_series();
// How many values of all the runs lie within the range (NaN cells left out).
int values_in_range(const std::vector<PlotRun>& runs, const ChartRange& range);
// The step between axis numbers for a span: 1, 2 or 5 times a power of ten, at most `most`
// steps.
double nice_step(double span, int most);
