/*
 * Builds the two display pages, bars on page 0 and trend curves on page 1, and keeps the state
 * that goes with them. init_screen must set the graphics mode before draw_pages fills both pages,
 * since the mode set clears them. The frame, grid, menu and legend functions draw on whichever
 * page is active, so their caller selects it; draw_agent_line and clear_bar_columns select pages
 * themselves and leave one active. Text and line colours also carry over from one function to the
 * next.
 */
#include "display/pages.h"

#include <cstring>

#include "body/body_choice.h"
#include "display/clock_readout.h"
#include "display/digits.h"
#include "display/graphics.h"
#include "display/plots.h"
#include "model/agents.h"

// The page draw_agent_line makes active again when it is done; toggle_visual_page passes each new
// value on to the graphics state.
int16_t visualPage = 0;
// Indexed by agent number. Entry 0 only fills the place, because 0 ends the list in
// draw_agent_line.
const uint8_t agentColour[9] = {colourBlack,  colourLightMagenta, colourLightRed,
                                colourYellow, colourLightGrey,    colourLightGreen,
                                colourRed,    colourLightCyan,    colourLightBlue};
const uint8_t organMarkGlyphs[4] = {3, 4, 5, 6};
uint8_t organShown[4] = {1, 1, 1, 1};
// Sixty bytes is exactly what image_size gives for one 8x14 cell.
uint8_t organMarkImages[4][60] = {};
uint16_t trendSpan = 60;
uint16_t barTops[7][3] = {};
const char* const organItemTexts[4] = {"  Arterial", "  Brain", "  Muscle", "  Fat"};

namespace {
// The zero level of the bars, one pixel above the axis line at y = 316.
constexpr int emptyBarTop = 315;

void empty_bar_tops() {
    for (auto& column : barTops)
        for (uint16_t& top : column)
            top = emptyBarTop;
}

} // namespace

// Resets the variables only and draws nothing. With shownClockLength at 0, the next clock readout
// adds no erasing blanks.
void pages_reset() {
    visualPage = 0;
    for (uint8_t& shown : organShown)
        shown = 1;
    std::memset(organMarkImages, 0, sizeof organMarkImages);
    trendSpan = 60;
    shownClockLength = 0;
    empty_bar_tops();
}

void init_screen() {
    set_video_mode(16);
    set_active_page(1);
    set_active_page(0);
}

void draw_pages() {
    set_active_page(1);
    draw_menu_bar();
    // Must run while all four organShown flags are still 1: a hidden organ is drawn as a blank,
    // and that blank would be captured as its mark. The legend drawn afterwards covers the white
    // marks left here.
    capture_organ_marks();
    organShown[0] = 0; // a run begins with Brain and Muscle shown
    organShown[3] = 0;
    draw_organ_legend();
    draw_trend_page_frame();

    set_active_page(0);
    draw_menu_bar();
    draw_bar_page_frame();
    draw_bar_grid();
    // Comes last because it writes on both pages, and each draw_menu_bar call wipes its whole
    // page.
    draw_agent_line();
}

// Clears the whole active page, so it has to precede everything else drawn there. Words and hot
// keys are separate passes because each has its own colour; "F1 = H" fills columns 69 to 74 and
// meets "elp" at 75.
void draw_menu_bar() {
    clear_screen(0);
    set_text_colour(menuTextColour);
    output_text_at(1, 2, "xit");
    output_text_at(1, 9, "gent");
    output_text_at(1, 17, "atient");
    output_text_at(1, 45, "ime");
    output_text_at(1, 27, "hange display");
    output_text_at(1, 75, "elp");
    set_text_colour(hotKeyColour);
    output_text_at(1, 1, "E");
    output_text_at(1, 8, "A");
    output_text_at(1, 16, "P");
    output_text_at(1, 44, "T");
    output_text_at(1, 26, "C");
    output_text_at(1, 69, "F1 = H");
    // The classic page leaves these cells blank: a picture of the body model says so there.
    if (bodyModelChosen) {
        set_text_colour(labelColour);
        output_text_at(1, 63, "Body");
    }
}

void draw_bar_page_frame() {
    // Everything below the menu bar goes.
    set_viewport(0, 20, 639, 349);
    // The full viewport is restored straight after, because a viewport also moves the origin: the
    // lines below would otherwise land 20 pixels too low.
    clear_screen(1);
    set_viewport(0, 0, 639, 349);

    set_text_colour(labelColour);
    output_text_at(3, 18, "MAC");

    set_colour(frameColour);
    set_line_style(0xFFFF);
    draw_line(0, 42, 620, 42);
    draw_line(0, 28, 620, 28);
    draw_line(0, 316, 620, 316);
    draw_line(0, 343, 620, 343);
    draw_line(0, 343, 0, 24);
    draw_line(620, 343, 620, 24);
    draw_line(621, 343, 621, 24);
    draw_line(129, 343, 129, 24);
    draw_line(130, 343, 130, 24);
    draw_line(152, 315, 152, 45);

    output_text_at(24, 23, "Alveolar");
    // 50 pixels to one MAC above the zero level at y = 315.
    for (int k = 1; k <= 5; ++k) {
        // One MAC lies at y = 265 and five at y = 65, the same heights as the lines of
        // draw_bar_grid.
        const int y = 315 - 50 * k;
        // Seven pixels up centres the 14-pixel digit on its tick.
        draw_number(141, static_cast<int16_t>(y - 7), static_cast<uint16_t>(k));
        draw_line(149, y, 153, y);
    }
    output_text_at(24, 4, "Inspired");
    output_text_at(24, 34, "Venous");
    output_text_at(24, 45, "Brain");
    output_text_at(24, 56, "Muscle");
    output_text_at(24, 67, "Fat");
}

void draw_bar_grid() {
    set_colour(frameColour);
    // Draws one pixel in four. The solid style is put back at the end, since later lines would
    // otherwise come out dotted too.
    set_line_style(0x1111);
    for (int y = 265; y >= 65; y -= 50)
        draw_line(155, y, 620, y);
    set_line_style(0xFFFF);
}

// Can be repeated during a run to rescale the time axis, as it works out trendSpan anew from
// sampleIndex.
void draw_trend_page_frame() {
    // Only the plot area goes; the legends and titles above y = 100 stay.
    set_viewport(0, 100, 639, 349);
    clear_screen(1);
    set_viewport(0, 0, 639, 349);

    set_colour(frameColour);
    move_to(10, 112);
    line_to(10, 316);
    line_to(620, 316);

    // 40 pixels to one MAC above the zero level at y = 315.
    for (int k = 1; k <= 5; ++k) {
        const int y = 315 - 40 * k;
        draw_number(2, static_cast<int16_t>(y - 7), static_cast<uint16_t>(k));
        draw_line(10, y, 16, y);
    }

    // Rounds up to the next full hour: sampleIndex 59 gives 60 minutes, 60 gives 120.
    trendSpan = static_cast<uint16_t>((sampleIndex / 60 + 1) * 60);
    for (uint16_t j = 0; j <= 11; ++j) {
        const int x = 20 + 50 * j;
        // Each 50-pixel step is a twelfth of the span: 60 minutes give labels 0, 5, 10 up to 55,
        // and 120 give 0, 10, 20 up to 110.
        const uint16_t minutes = static_cast<uint16_t>(static_cast<uint16_t>(j * trendSpan) / 12);
        draw_number(static_cast<int16_t>(x - 8), 324, minutes);
        draw_line(x, 316, x, 324);
    }

    set_text_colour(frameColour);
    output_text_at(7, 1, "MAC");
    output_text_at(6, 30, "ORGAN SATURATION");
    output_text_at(25, 67, "Minutes");
    set_text_colour(labelColour);
    output_text_at(3, 1, "Inspired");
}

void capture_organ_marks() {
    set_text_colour(colourWhite);
    draw_organ_marks();
    // This box is the text cell at column 62 of rows 3 to 6: x = 8 * 61 = 488 and y = 14 * 2 = 28
    // for the first.
    for (int i = 0; i < 4; ++i)
        get_image(488, 28 + 14 * i, 495, 41 + 14 * i, organMarkImages[i]);
}

void draw_organ_marks() {
    // The text colour is the caller's.
    for (int i = 0; i < 4; ++i) {
        // A hidden organ prints a space, which also erases a mark drawn earlier.
        const char mark[2] = {static_cast<char>(organShown[i] ? organMarkGlyphs[i] : ' '), 0};
        output_text_at(3 + i, 62, mark);
    }
}

void draw_organ_legend() {
    set_text_colour(menuTextColour);
    output_text_at(2, 63, "rgans displayed");
    set_text_colour(hotKeyColour);
    output_text_at(2, 62, "O");
    set_text_colour(menuTextColour);
    for (int i = 0; i < 4; ++i)
        output_text_at(3 + i, 62, organItemTexts[i]);
    // Has to follow the item texts, whose leading spaces would blank the marks in column 62.
    draw_organ_marks();
}

void draw_agent_line() {
    for (int page = 0; page <= 1; ++page) {
        set_active_page(page);
        // The blanks end at column 59, short of the organ title that starts at column 62 on the
        // trend page.
        output_text_at(2, 1, "                                                           "); // 59
        set_text_position(2, 1);
        for (const DisplayedEntry& entry : displayedAgents.entries) {
            // The first entry with agent 0 ends the list; later entries are not looked at.
            if (entry.agent == 0) break;
            set_text_colour(agentColour[entry.agent]);
            if (agentNames[entry.agent]) output_text(agentNames[entry.agent]);
            if (entry.withN2O == 1) output_text("+");
            output_text(" ");
        }
    }
    set_active_page(visualPage);
    set_text_colour(menuTextColour);
}

// Fills down to y = 315, so the axis line at 316 stays, but the grid lines inside the columns go
// too. Page 0 is left active.
void clear_bar_columns() {
    empty_bar_tops();
    set_active_page(0);
    set_colour(colourBlack);
    for (int k = 1; k <= 6; ++k) {
        // The first column stands apart at x = 47, left of the scale; the others run from 183 for
        // k = 2 to 535 for k = 6, 88 pixels apart.
        const int x = k == 1 ? 47 : 88 * k + 7;
        fill_rectangle(x, 50, x + 30, 315);
    }
}

void toggle_visual_page() {
    visualPage = static_cast<int16_t>(visualPage ^ 1);
    set_visual_page(visualPage);
}
