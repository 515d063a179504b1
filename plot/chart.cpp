#include "plot/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "display/graphics.h"
#include "body/body_agents.h"
#include "display/pages.h"
#include "model/agents.h"
#include "platform/keymap.h"

namespace {

constexpr int textScale = 2;
constexpr int lineHeight = 16 * textScale;
// The chart's own colours: on black as on the program's screen, or on white for print.
struct ChartColours {
    uint8_t background, axis, grid, text;
};
constexpr ChartColours darkColours = {colourBlack, colourWhite, colourDarkGrey, colourWhite};
constexpr ChartColours lightColours = {colourWhite, colourBlack, colourLightGrey, colourBlack};
ChartColours chartColours = darkColours;
bool printColours = false;
constexpr int marginLeft = 130, marginRight = 40, marginTop = 80;
constexpr int legendSampleWidth = 60;
constexpr int minFrameHeight = 360; // the axes' least height, however long the legend
constexpr int mostLegendColumns = 4; // a series name still fits a column of four

// Runs in turn: solid, dashed, dotted, dash-dot, long dashes.
const std::vector<double> runDashes[] = {{}, {24, 12}, {4, 10}, {24, 8, 4, 8}, {48, 16}};

// On white the bright colours fade: each becomes its dark twin (light magenta magenta, yellow
// brown, ...), and the eight agents' colours stay apart.
uint8_t on_white(uint8_t colour) {
    switch (colour) {
    case colourLightMagenta:
        return colourMagenta;
    case colourYellow:
        return colourBrown;
    case colourLightGrey:
        return colourDarkGrey;
    case colourLightGreen:
        return colourGreen;
    case colourLightCyan:
        return colourCyan;
    case colourWhite:
        return colourBlack;
    default:
        return colour;
    }
}

// The agent's colour on the program's screen (a name of both models takes the classic model's);
// the user agent's for a name it does not know.
uint8_t series_colour(const PlotSeries& series) {
    std::string agent = series.name;
    if (series.withN2O) agent.resize(agent.size() - 4);
    uint8_t colour = agentColour[8];
    for (int number = 1; number <= 7; ++number)
        if (agent == agentNames[number]) colour = agentColour[number];
    // The body model's own agents, in the colours of its agent numbers.
    if (colour == agentColour[8])
        for (int number = 1; number <= 7; ++number)
            if (agent == bodyAgentNames[number]) colour = agentColour[number];
    return printColours ? on_white(colour) : colour;
}

int series_width(const PlotSeries& series) {
    return series.withN2O ? 2 : 4; // with nitrous oxide the thinner line, as in the legend
}

const char* compartment_title(const std::string& compartment) {
    const char* const names[][2] = {{"inspired", "Inspired"}, {"alveolar", "Alveolar"},
                                    {"arterial", "Arterial"}, {"venous", "Mixed venous"},
                                    {"brain", "Brain"},       {"muscle", "Muscle"},
                                    {"fat", "Fat"}};
    for (const auto& n : names)
        if (compartment == n[0]) return n[1];
    return compartment.c_str();
}

std::string number_text(double value, double step) {
    char text[32];
    // As many decimals as the step needs, and no more.
    int decimals = 0;
    while (decimals < 6 && std::fabs(step * std::pow(10.0, decimals) -
                                     std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value) < step * 1e-6 ? 0.0 : value);
    return text;
}

struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0;
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    double x(double minutes) const { return left + (minutes - x0) / (x1 - x0) * (right - left); }
    double y(double value) const { return bottom - (value - y0) / (y1 - y0) * (bottom - top); }
};

// UTF-8 text (a saved run's names, the command line's labels) in the font's code page 437;
// '?' for a character the font does not have.
std::string cp437_text(const std::string& utf8) {
    std::string text;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.c_str());
    const unsigned char* end = p + utf8.size();
    while (p < end) {
        const int ch = cp437_from_unicode(next_code_point(p));
        text += ch > 0 ? static_cast<char>(ch) : '?';
    }
    return text;
}

// A run's heading (its label, beside a sample of its line style) or one of its series.
struct LegendEntry {
    std::string text;
    bool heading = false;
    uint8_t colour = 15;
    int width = 1;
    size_t run = 0;
};

void chart_curve(Canvas& canvas, const Frame& frame, const PlotSeries& series, size_t run) {
    Stroke stroke;
    stroke.colour = series_colour(series);
    stroke.width = series_width(series);
    stroke.dashes = runDashes[run % (sizeof runDashes / sizeof runDashes[0])];
    bool penDown = false;
    double lastX = 0, lastY = 0, lastMinutes = 0;
    for (size_t i = 0; i < series.minutes.size(); ++i) {
        const double minutes = series.minutes[i];
        const double value = series.values[i];
        // No value, or time going back (a run begun again by Re-start): the pen lifts.
        if (std::isnan(value) || (penDown && minutes < lastMinutes)) {
            penDown = false;
            if (std::isnan(value)) continue;
        }
        const double px = frame.x(minutes);
        const double py = frame.y(value);
        if (penDown) canvas_segment(canvas, stroke, lastX, lastY, px, py);
        lastX = px;
        lastY = py;
        lastMinutes = minutes;
        penDown = true;
    }
}

struct LegendLayout {
    int columns = 1, rows = 0, scale = textScale, height = 16;
};

int frame_bottom(int legendHeight) {
    return chartHeight - legendHeight - 2 * lineHeight - 24;
}

// Many entries (--all-series of several runs) take three columns of the small font, so that
// the axes keep most of the picture, and four when three would leave the axes less than
// minFrameHeight.
LegendLayout legend_layout(int entries) {
    LegendLayout layout;
    for (layout.columns = entries > 16 ? 3 : entries > 4 ? 2 : 1;; ++layout.columns) {
        layout.rows = (entries + layout.columns - 1) / layout.columns;
        layout.scale = layout.rows > 8 ? 1 : textScale;
        layout.height = layout.rows * 16 * layout.scale + 16;
        if (frame_bottom(layout.height) - marginTop >= minFrameHeight ||
            layout.columns >= mostLegendColumns)
            return layout;
    }
}

// The columns as many entries need, so that the axes keep most of the picture; then the
// fewest rows in which the runs' blocks (a heading and its series) fit them, a block starting a
// column of its own rather than breaking, unless it is longer than a column.
struct LegendPlan {
    int columns = 1, rows = 1, scale = textScale, height = 16;
    std::vector<std::pair<int, int>> places; // column and row of each entry
};

// The legend's blocks laid out in so many columns, each block whole in one column where it is
// no longer than a column (keepBlocks), or simply entry after entry.
LegendPlan legend_in_columns(const std::vector<int>& blocks, int columns, int leastRows,
                             bool keepBlocks) {
    LegendPlan plan;
    plan.columns = columns;
    for (plan.rows = std::max(leastRows, 1);; ++plan.rows) {
        plan.places.clear();
        int column = 0, row = 0;
        for (int block : blocks)
            for (int entry = 0; entry <= block; ++entry) {
                // A run's name starts its block's column, or at least never ends a column.
                const int keep = keepBlocks ? block + 1 : std::min(block + 1, 2);
                if (entry == 0 && row > 0 && row + keep > plan.rows) {
                    ++column;
                    row = 0;
                }
                if (row == plan.rows) {
                    ++column;
                    row = 0;
                }
                plan.places.push_back({column, row++});
            }
        if (column < plan.columns) break;
    }
    plan.scale = plan.rows > 8 ? 1 : textScale;
    plan.height = plan.rows * 16 * plan.scale + 16;
    return plan;
}

bool leaves_axes_room(const LegendPlan& plan) {
    return frame_bottom(plan.height) - marginTop >= minFrameHeight;
}

// One more column where the blocks' whole lines would leave the axes too little height, and at
// the most columns the blocks broken across them.
LegendPlan legend_plan(const std::vector<int>& blocks) {
    int entries = 0;
    for (int block : blocks) entries += block + 1;
    const LegendLayout layout = legend_layout(entries);
    LegendPlan plan = legend_in_columns(blocks, layout.columns, layout.rows, true);
    for (int columns = layout.columns + 1; !leaves_axes_room(plan) && columns <= mostLegendColumns;
         ++columns)
        plan = legend_in_columns(blocks, columns, (entries + columns - 1) / columns, true);
    if (!leaves_axes_room(plan))
        plan = legend_in_columns(blocks, mostLegendColumns,
                                 (entries + mostLegendColumns - 1) / mostLegendColumns, false);
    return plan;
}

} // namespace

int chart_most_series() {
    int entries = 1;
    while (frame_bottom(legend_layout(entries + 1).height) - marginTop >= minFrameHeight)
        ++entries;
    return entries;
}

bool chart_legend_fits(const std::vector<int>& seriesPerRun) {
    return leaves_axes_room(legend_plan(seriesPerRun));
}

int values_in_range(const std::vector<PlotRun>& runs, const ChartRange& range) {
    int count = 0;
    for (const PlotRun& run : runs)
        for (const PlotSeries& series : run.series)
            for (size_t i = 0; i < series.minutes.size(); ++i)
                if (!std::isnan(series.values[i]) &&
                    (!range.hasFrom || series.minutes[i] >= range.fromMinutes) &&
                    (!range.hasTo || series.minutes[i] <= range.toMinutes))
                    ++count;
    return count;
}

double nice_step(double span, int most) {
    if (!(span > 0) || !std::isfinite(span)) return 1;
    double step = std::pow(10.0, std::floor(std::log10(span / most)));
    if (!(step > 0) || !std::isfinite(step)) return span / most; // beyond a power of ten's range
    for (;;) {
        for (double factor : {1.0, 2.0, 5.0})
            if (span / (step * factor) <= most) return step * factor;
        step *= 10;
    }
}

void chart_draw(Canvas& canvas, const std::vector<PlotRun>& runs, const PlotRequest& request,
                const ChartRange& range, const ChartLook& look) {
    printColours = look.light;
    chartColours = look.light ? lightColours : darkColours;
    const uint8_t axisColour = chartColours.axis, gridColour = chartColours.grid,
                  textColour = chartColours.text;
    canvas_open(canvas, chartWidth, chartHeight, chartColours.background);

    // The legend below the axes: each run once, by its label and line style, then its series.
    std::vector<LegendEntry> legend;
    for (size_t r = 0; r < runs.size(); ++r) {
        legend.push_back({cp437_text(runs[r].label), true, textColour, 2, r});
        for (const PlotSeries& series : runs[r].series)
            legend.push_back({cp437_text(series.name), false, series_colour(series),
                              series_width(series), r});
    }
    std::vector<int> blocks;
    for (const PlotRun& run : runs) blocks.push_back(static_cast<int>(run.series.size()));
    const LegendPlan plan = legend_plan(blocks);
    const int legendColumns = plan.columns;
    const std::vector<std::pair<int, int>>& places = plan.places;
    const int legendScale = plan.scale;
    const int legendHeight = plan.height;
    const int legendLine = 16 * legendScale;

    Frame frame;
    frame.left = marginLeft;
    frame.top = marginTop;
    frame.right = chartWidth - marginRight;
    frame.bottom = frame_bottom(legendHeight);

    // Time: from the first to the last sample of all runs, or as asked.
    double lastMinutes = 0, highest = 0;
    for (const PlotRun& run : runs)
        for (const PlotSeries& series : run.series)
            for (size_t i = 0; i < series.minutes.size(); ++i) {
                if (series.minutes[i] > lastMinutes) lastMinutes = series.minutes[i];
                const bool inRange = (!range.hasFrom || series.minutes[i] >= range.fromMinutes) &&
                                     (!range.hasTo || series.minutes[i] <= range.toMinutes);
                if (inRange && series.values[i] > highest) highest = series.values[i];
            }
    frame.x0 = range.hasFrom ? range.fromMinutes : 0;
    if (range.hasTo) {
        frame.x1 = range.toMinutes;
    } else {
        const double step = nice_step(lastMinutes - frame.x0, 10);
        // A run saved a tick after a round time (the first tick comes a second in) ends on it.
        frame.x1 = frame.x0 + std::ceil((lastMinutes - frame.x0) / step - 0.02) * step;
        if (frame.x1 <= frame.x0) frame.x1 = frame.x0 + 1;
    }
    if (request.unit == PlotUnit::faOverFi && highest <= 1) highest = 1;
    highest = std::min(highest, 1e300); // a ratio to almost nothing: the scale stays finite
    const double yStep = nice_step(highest > 0 ? highest : 1, 8);
    frame.y1 = std::ceil((highest > 0 ? highest : 1) / yStep - 1e-9) * yStep;
    if (frame.y1 < highest * 1.02) frame.y1 += yStep; // room above the highest curve

    // Grid and numbers.
    // Counted by whole steps: near the longest run's end an added step can be lost in rounding.
    const double xStep = nice_step(frame.x1 - frame.x0, 10);
    const double firstX = std::ceil(frame.x0 / xStep - 1e-9);
    for (int k = 0; k <= 20 && (firstX + k) * xStep <= frame.x1 + xStep * 1e-6; ++k) {
        const double m = (firstX + k) * xStep;
        const int px = static_cast<int>(std::lround(frame.x(m)));
        canvas_fill(canvas, px, frame.top, px + 1, frame.bottom, gridColour);
        canvas_fill(canvas, px - 1, frame.bottom, px + 1, frame.bottom + 10, axisColour);
        const std::string text = number_text(m, xStep);
        canvas_text(canvas, px - canvas_text_width(text.c_str(), textScale) / 2, frame.bottom + 14,
                    text.c_str(), textColour, textScale);
    }
    for (int k = 0; k <= 20 && k * yStep <= frame.y1 + yStep * 1e-6; ++k) {
        const double v = k * yStep;
        const int py = static_cast<int>(std::lround(frame.y(v)));
        canvas_fill(canvas, frame.left, py, frame.right, py + 1, gridColour);
        canvas_fill(canvas, frame.left - 10, py - 1, frame.left, py + 1, axisColour);
        const std::string text = number_text(v, yStep);
        canvas_text(canvas, frame.left - 16 - canvas_text_width(text.c_str(), textScale), py - 14,
                    text.c_str(), textColour, textScale);
    }
    canvas_fill(canvas, frame.left - 1, frame.top, frame.left + 1, frame.bottom + 1, axisColour);
    canvas_fill(canvas, frame.left - 1, frame.bottom - 1, frame.right, frame.bottom + 1,
                axisColour);

    // Titles: what is drawn and in which unit, and the time axis.
    std::string title;
    if (request.unit == PlotUnit::faOverFi)
        title = "Alveolar over inspired (FA/FI)";
    else
        title = std::string(compartment_title(request.compartment)) +
                (request.unit == PlotUnit::mac ? ", multiples of MAC" : ", % of one atmosphere");
    // A title of the user's goes above the chart's own.
    const int titleY = look.title.empty() ? 24 : 40;
    if (!look.title.empty())
        canvas_text(canvas, (chartWidth - canvas_text_width(look.title.c_str(), textScale)) / 2,
                    6, look.title.c_str(), textColour, textScale);
    canvas_text(canvas, (chartWidth - canvas_text_width(title.c_str(), textScale)) / 2, titleY,
                title.c_str(), textColour, textScale);
    const char* xTitle = "simulated minutes";
    canvas_text(canvas, (frame.left + frame.right - canvas_text_width(xTitle, textScale)) / 2,
                frame.bottom + 14 + lineHeight, xTitle, textColour, textScale);

    // The curves, clipped to the frame.
    canvas_clip(canvas, frame.left + 1, frame.top, frame.right, frame.bottom - 1);
    for (size_t r = 0; r < runs.size(); ++r)
        for (const PlotSeries& series : runs[r].series)
            chart_curve(canvas, frame, series, r);
    canvas_unclip(canvas);

    // The legend.
    const int legendTop = chartHeight - legendHeight;
    const int columnWidth = (chartWidth - marginLeft) / legendColumns;
    for (size_t i = 0; i < legend.size(); ++i) {
        const int column = places[i].first;
        const int row = places[i].second;
        const int x = marginLeft + column * columnWidth;
        const int y = legendTop + row * legendLine;
        Stroke stroke;
        stroke.colour = legend[i].colour;
        stroke.width = legend[i].width;
        stroke.dashes = runDashes[legend[i].run % (sizeof runDashes / sizeof runDashes[0])];
        canvas_segment(canvas, stroke, x, y + 7 * legendScale, x + legendSampleWidth,
                       y + 7 * legendScale);
        // A text too long for its column loses its end, marked, and never runs into the next
        // column: the runs' labels and the series' names alike.
        const size_t room =
            static_cast<size_t>((columnWidth - legendSampleWidth - 32) / (8 * legendScale));
        std::string text = legend[i].heading ? legend[i].text : "  " + legend[i].text;
        if (text.size() > room) text = text.substr(0, room > 3 ? room - 3 : 0) + "...";
        canvas_text(canvas, x + legendSampleWidth + 16, y, text.c_str(), legend[i].colour,
                    legendScale);
    }
}
