// Bars of the bar page and curves of the trend page: bar tops and widths, the incremental fill
// and cut, the checker of a bar with nitrous oxide, levels and their clamp, the mark placement
// along the time axis, and one plotting pass with its rescale.
#include "display/plots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/digits.h"
#include "display/font.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "platform/platform.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_host.h"

namespace {

// A scale of 2^-12 per unit makes every multiple of a MAC exact: one MAC is 40 units.
constexpr float exactScale = 1.0f / 4096;
// A multiple of a MAC turned into the raw value that the plots scale by macScale. One MAC is
// 40/4096 = 0.009765625, which a float holds exactly, so the expected pixels below need no
// rounding allowance.
float mac_value(double multiple) {
    return static_cast<float>(multiple * 40 * exactScale);
}

// Each test starts from reset state with freshly drawn pages, empty bar columns and the exact
// scale in every macScale slot. An entry {a, 0} reads series a - 1 and {a, 1} reads series a + 7,
// so {1, 1} takes values[8] and {2, 1} takes muscleHistory[9].
class PlotsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_program_state();
        // Images and histories are loaded only while their pointers are null, so tests that share
        // a process can reuse them.
        if (!digitImages) load_digit_images();
        if (!inspiredHistory) allocate_histories();
        // Set after the reset, so that the reset cannot undo it, and before anything is drawn to
        // scale.
        for (float& scale : macScale)
            scale = exactScale;
        init_screen();
        draw_pages();
        clear_bar_columns();
    }
    // Replaces the whole selection, so entries of an earlier call do not linger. The list is not
    // checked against the size of entries; callers keep it short.
    void display(std::initializer_list<DisplayedEntry> entries) {
        displayedAgents = DisplayedAgents{};
        int e = 0;
        for (const DisplayedEntry& entry : entries)
            displayedAgents.entries[e++] = entry;
        displayedAgents.displayedCount = static_cast<uint8_t>(e);
    }
};

// A bar rises 50 rows per MAC from y = 315 and a level falls 40 per MAC from 215. Five MAC
// therefore give 315 - 250 = 65 and 215 - 200 = 15.
TEST_F(PlotsTest, BarTopsAndLevelsAtZeroOneAndFiveMac) {
    struct Case {
        double multiple;
        uint16_t barTop;
        uint8_t level;
    };
    for (const Case c : {Case{0, 315, 215}, Case{1, 265, 175}, Case{5, 65, 15}}) {
        // Drawing over an earlier bar is incremental, so each case needs an empty column.
        clear_bar_columns();
        display({{1, 0}});
        float values[16] = {};
        values[0] = mac_value(c.multiple);
        draw_bar_column(2, values);
        EXPECT_EQ(c.barTop, barTops[2][0]) << c.multiple;
        // Zero paints only the row y = 315, in colour 0.
        const int colour = c.multiple > 0 ? 13 : 0;
        EXPECT_EQ(colour, pixel_at(0, 184, c.barTop)) << c.multiple;
        EXPECT_EQ(colour, pixel_at(0, 212, 315)) << c.multiple;
        EXPECT_EQ(0, pixel_at(0, 184, c.barTop - 1)) << c.multiple;
        EXPECT_EQ(0, pixel_at(0, 213, 315)) << c.multiple;

        // The level goes into the history at sampleIndex, here entry 3.
        sampleIndex = 3;
        record_level(values[0], brainHistory[0], 0);
        EXPECT_EQ(c.level, brainHistory[0][3]) << c.multiple;
    }
}

TEST_F(PlotsTest, LevelsBeyondTheBytesRangeAreClamped) {
    struct Case {
        double multiple;
        uint8_t level;
    };
    // 5.35 MAC is 214 units, leaving level 1, and 5.375 is 215, leaving exactly 0. Beyond that 6
    // MAC would give -25 and -1 MAC would give 255; -2 would give 295, which must stop at 255 and
    // not wrap to 39.
    for (const Case c :
         {Case{5.35, 1}, Case{5.375, 0}, Case{6, 0}, Case{100, 0}, Case{-1, 255}, Case{-2, 255}}) {
        record_level(mac_value(c.multiple), inspiredHistory, 0);
        EXPECT_EQ(c.level, inspiredHistory[0]) << c.multiple;
    }
}

TEST_F(PlotsTest, BarsShareTheColumnWidth) {
    struct Case {
        int count;
        int lefts[3];
        int width;
    };
    // Column 3 starts at x = 272.
    const Case cases[] = {{1, {272}, 29}, {2, {272, 287}, 14}, {3, {272, 282, 292}, 9}};
    // The bars and the one-pixel gaps between them fill the same 29 pixels: 14 + 1 + 14, or 9 + 1
    // + 9 + 1 + 9.
    for (const Case& c : cases) {
        clear_bar_columns();
        display({{1, 0}, {2, 0}, {3, 0}});
        displayedAgents.displayedCount = static_cast<uint8_t>(c.count);
        for (int e = c.count; e < 3; ++e)
            displayedAgents.entries[e] = {};
        float values[16] = {};
        for (int s = 0; s < 3; ++s)
            values[s] = mac_value(1);
        draw_bar_column(3, values);
        for (int e = 0; e < c.count; ++e) {
            const int colour = agentColour[e + 1];
            EXPECT_EQ(0, pixel_at(0, c.lefts[e] - 1, 300)) << c.count << " " << e;
            EXPECT_EQ(colour, pixel_at(0, c.lefts[e], 300)) << c.count << " " << e;
            EXPECT_EQ(colour, pixel_at(0, c.lefts[e] + c.width - 1, 265)) << c.count << " " << e;
            EXPECT_EQ(0, pixel_at(0, c.lefts[e] + c.width, 300)) << c.count << " " << e;
        }
    }
}

// The cut takes in the row of the new top. An unchanged bar therefore loses row 215 though barTops
// still says 215, and a fall to 265 leaves 266 as the first lit row.
TEST_F(PlotsTest, SteadyBarLosesItsTopRowAndFallingBarIsCut) {
    display({{1, 0}});
    float values[16] = {};
    values[0] = mac_value(2); // top at y = 215
    draw_bar_column(4, values);
    EXPECT_EQ(13, pixel_at(0, 360, 215));
    draw_bar_column(4, values);
    EXPECT_EQ(215, barTops[4][0]);
    EXPECT_EQ(0, pixel_at(0, 360, 215));
    EXPECT_EQ(13, pixel_at(0, 360, 216));

    values[0] = mac_value(1); // top at y = 265
    draw_bar_column(4, values);
    for (int y = 210; y <= 265; ++y)
        EXPECT_EQ(0, pixel_at(0, 370, y)) << y;
    EXPECT_EQ(13, pixel_at(0, 370, 266));
    EXPECT_EQ(13, pixel_at(0, 370, 315));
}

// Pixels with an odd x + y are lit and the others stay 0. The second scan starts five rows above
// the old top, at y = 160, to catch remains of the taller bar.
TEST_F(PlotsTest, BarWithNitrousOxideIsACheckerAndItsCutLeavesNothing) {
    display({{1, 1}});
    float values[16] = {};
    values[8] = mac_value(3); // series 8: slot 0 with N2O; top at y = 165
    draw_bar_column(5, values);
    EXPECT_EQ(165, barTops[5][0]);
    for (int y = 165; y <= 315; ++y)
        for (int x = 448; x <= 476; ++x)
            ASSERT_EQ((x + y) % 2 ? 13 : 0, pixel_at(0, x, y)) << x << "," << y;

    values[8] = mac_value(2); // cut down to y = 215
    draw_bar_column(5, values);
    for (int y = 160; y <= 315; ++y)
        for (int x = 448; x <= 476; ++x)
            ASSERT_EQ(y > 215 && (x + y) % 2 ? 13 : 0, pixel_at(0, x, y)) << x << "," << y;
}

TEST_F(PlotsTest, OneAgentShowsItsValueOnRowThree) {
    display({{1, 0}});
    float values[16] = {};
    values[0] = 0.05f;
    draw_bar_column(2, values);
    // The header band's upper edge is drawn again over the text's top row.
    EXPECT_TRUE(text_at(0, 3, 22, "5.0%", 13, 1));
    // Cells are 8 by 14 pixels and counted from 1: column 22 starts at x = 21 * 8 = 168, row 3 at
    // y = 2 * 14 = 28, and four characters end at x = 199.
    for (int x = 168; x < 200; ++x)
        EXPECT_EQ(15, pixel_at(0, x, 28)) << x;

    display({{1, 0}, {2, 0}});
    set_active_page(0);
    set_text_position(3, 33);
    // Blanks go in first, so any text found afterwards came from draw_bar_column.
    output_text("    ");
    draw_bar_column(3, values);
    EXPECT_TRUE(text_at(0, 3, 33, "    ", 0)) << "no value text with two agents";
}

// Which history entries of each displayed entry carry an organ mark, for the spans at which the
// single-precision scale does and does not land on whole multiples of 10 pixels.
TEST_F(PlotsTest, MarksStandEveryHundredPixelsAndTenApartByEntry) {
    display({{1, 0}, {2, 0}, {3, 0}});
    // Levels 40, 100 and 160 keep the three curves (y = 140, 200, 260) and their marks apart.
    const int levels[3] = {40, 100, 160};
    for (int s = 0; s < 3; ++s)
        std::memset(brainHistory[s], levels[s], 600);

    for (const uint16_t span : {uint16_t{60}, uint16_t{180}, uint16_t{360}}) {
        trendSpan = span;
        for (int n = 0; n <= span; ++n) {
            // Page 1 is wiped before each segment, so a mark that is found belongs to this n
            // alone.
            set_active_page(1);
            clear_screen(0);
            plot_organ_segments(1, static_cast<int16_t>(n), brainHistory);
            for (int e = 0; e < 3; ++e) {
                // A mark is colour 15 over the curve, which has the agent's colour.
                int marked = 0;
                // These are the 14 rows of a mark centred on the curve at y = level + 100.
                for (int y = levels[e] + 93; y < levels[e] + 107; ++y)
                    for (int x = 0; x < 640; ++x)
                        marked += pixel_at(1, x, y) == 15;
                // At span 60 a minute is 10 pixels, so n = 10, 11 and 12 mark entries 0, 1 and 2.
                // The start, n = 0, has no mark, and spans 180 and 360 give none at all.
                const bool expected = span == 60 && n > 0 && n % 10 == e;
                EXPECT_EQ(expected, marked > 0) << "span " << span << " entry " << e << " n " << n;
            }
        }
    }
}

TEST_F(PlotsTest, MarkIsCentredOnTheCurvePoint) {
    display({{1, 0}});
    std::memset(brainHistory[0], 100, 600);
    trendSpan = 60;
    set_active_page(1);
    clear_screen(0);
    plot_organ_segments(1, 10, brainHistory); // x = 120, y = 200
    const uint8_t* glyph = font_glyph(organMarkGlyphs[1]);
    // The glyph's top left corner is (120 - 4, 200 - 7). Only its set bits are checked, since the
    // curve may show through the others.
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 8; ++c)
            if (glyph[r] & (0x80 >> c)) {
                EXPECT_EQ(15, pixel_at(1, 116 + c, 193 + r));
            }
    EXPECT_EQ(13, pixel_at(1, 110, 200));
}

// Series 9 at level 50 runs at y = 150. Series 1 would run at y = 220, so a blank pixel there
// shows that the plain series was not used.
TEST_F(PlotsTest, CurvesWithNitrousOxideAreDashedAndUseTheirSeries) {
    display({{2, 1}});
    std::memset(muscleHistory[9], 50, 600);
    std::memset(muscleHistory[1], 120, 600);
    trendSpan = 60;
    set_active_page(1);
    clear_screen(0);
    plot_organ_segments(2, 5, muscleHistory); // x 60 to 70 at y = 150
    int lit = 0;
    for (int x = 60; x <= 70; ++x)
        lit += pixel_at(1, x, 150) == 12;
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 11);
    EXPECT_EQ(0, pixel_at(1, 65, 220));
    // The dashed style must not leak into later lines.
    EXPECT_EQ(0xFFFF, graphics.lineStyle);
}

// Sample 61 no longer fits a span of 60, so the span doubles to 120 and a minute shrinks to 5
// pixels. The last inspired point is then x = 20 + 61 * 5 = 325, y = 175 + 100 = 275.
TEST_F(PlotsTest, PlotPassRecordsTheMinuteAndRescalesAfterSixtyMinutes) {
    display({{1, 1}});
    simulationRunning = 1;
    organShown[1] = 1;
    sampleIndex = 60;
    simulatedClock = {1, 0, 59};
    uptake.inspired[0] = mac_value(1);
    uptake.brain[8] = mac_value(0.5);
    plotDue = 1;
    testHost.nowUs = 5000000;
    lastClockMs = 4990;
    plot_pass();
    EXPECT_EQ(61, sampleIndex);
    EXPECT_EQ(0, plotDue);
    EXPECT_EQ(5000, pauseStartMs);
    EXPECT_EQ(4990, lastClockMs) << "no virtual time passed while plotting";
    EXPECT_EQ(120, rescaleLimit);
    EXPECT_EQ(120, trendSpan);
    EXPECT_EQ(175, inspiredHistory[61]);
    EXPECT_EQ(195, brainHistory[8][61]);
    EXPECT_EQ(325, lastInspiredPoint[0]);
    EXPECT_EQ(275, lastInspiredPoint[1]);
    // The pass must end with drawing directed at the visible page again.
    EXPECT_EQ(graphics.activePage, visualPage);
}

// Sample 0 has no earlier point, so it is a vertical stroke at x = 20 from the zero line to y =
// 275. Sample 1 starts at the stored point and ends at (30, 235), which puts (25, 255) halfway
// along it.
TEST_F(PlotsTest, InspiredCurveStrokesWithinTheMinuteAndGoesOnFromItsLastPoint) {
    trendSpan = 60;
    inspiredHistory[0] = 175;
    plot_inspired_segment(0, inspiredHistory);
    for (int y = 275; y <= 315; ++y)
        EXPECT_EQ(15, pixel_at(1, 20, y)) << y;
    inspiredHistory[1] = 135;
    plot_inspired_segment(1, inspiredHistory);
    EXPECT_EQ(30, lastInspiredPoint[0]);
    EXPECT_EQ(235, lastInspiredPoint[1]);
    EXPECT_EQ(15, pixel_at(1, 30, 235));
    EXPECT_EQ(15, pixel_at(1, 25, 255));
}

using PlotsDeathTest = PlotsTest;

TEST_F(PlotsDeathTest, EachHistoryAllocationFailureHasItsCode) {
    struct Case {
        int nth;
        int status;
    };
    // The inspired history, then per series the arterial, brain, muscle and fat ones.
    for (const Case c : {Case{1, 51}, Case{2, 52}, Case{3, 53}, Case{4, 54}, Case{5, 55},
                         Case{6, 52}, Case{65, 55}}) {
        // The failing call runs in a child process, so this process keeps its histories. After the
        // first allocation the codes repeat every four, and number 65 = 1 + 16 * 4 is the fat
        // history of the sixteenth series.
        EXPECT_EXIT((dos_fail_allocation(c.nth), allocate_histories()),
                    ::testing::ExitedWithCode(c.status), "")
            << c.nth;
    }
}

} // namespace
