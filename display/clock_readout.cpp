#include "display/clock_readout.h"

#include <cstdio>

#include "display/graphics.h"
#include "display/pages.h"
#include "model/sim_clock.h"

int shownClockLength = 0;

int16_t advance_clock(int16_t& index) {
    const bool minuteCarried = advance_sim_clock();
    // The history keeps its last entry once full; the clock itself goes on.
    if (minuteCarried && index < 599) ++index;
    draw_clock_readout();
    return minuteCarried ? 1 : 0;
}

void draw_clock_readout() {
    char text[16] = {};
    const int length = std::snprintf(text, sizeof text, "%02u:%02u:%02u",
                                     static_cast<unsigned>(simulatedClock.simHours),
                                     static_cast<unsigned>(simulatedClock.simMinutes),
                                     static_cast<unsigned>(simulatedClock.simSeconds));
    // A shorter readout blanks the cells the longer one used, so 00:00:40 never reads 00:00:400.
    for (int i = length; i < shownClockLength && i < static_cast<int>(sizeof text) - 1; ++i)
        text[i] = ' ';
    shownClockLength = length;
    for (int page = 0; page <= 1; ++page) {
        set_active_page(page);
        set_text_colour(titleColour);
        output_text_at(1, 50, text);
    }
}

void draw_speed_label() {
    set_text_colour(speedLabelColour);
    const char* label = "   "; // real time: the blanks erase an earlier label
    if (clockSpeed == 1) label = "X10";
    if (clockSpeed == 2) label = fastMachine ? "X60" : "X20";
    for (int page = 0; page <= 1; ++page) {
        set_active_page(page);
        output_text_at(1, 59, label);
    }
}
