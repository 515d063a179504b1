// The exit menu with the restart, the clock speed menu and the organ menu of the trend page.
#include "display/graphics.h"
#include "display/pages.h"
#include "menus/key_values.h"
#include "menus/lists.h"
#include "menus/menus.h"
#include "model/sim_clock.h"
#include "platform/platform.h"
#include "shell/exit.h"

uint8_t clockSpeedMarks[3] = {1, 0, 0};

namespace {

constexpr int16_t exitMenuColumn = 1;
constexpr int16_t clockMenuColumn = 50;
constexpr int16_t clockMarkColumn = 52;
constexpr int16_t organMenuColumn = 60;

// The organ lines are the legend's own, so the list lies exactly over them.
const char* const organMenuItems[6] = {"Select organ(s)", "  Continue",      organItemTexts[0],
                                       organItemTexts[1], organItemTexts[2], organItemTexts[3]};

// A help request asked for inside a menu goes on to the help viewer, which reopens the menu
// by pushing back activeMenuKey.
void hand_help_request_on() {
    if (helpRequested)
        console_push_back(keyHelp);
    else
        activeMenuKey = noActiveMenu;
}

} // namespace

void exit_menu() {
    const char* const items[4] = {"Select", " Continue", " Quit Program", " Re-start"};
    const int16_t width = static_cast<int16_t>(list_prepare(items, 4));
    void* listImage = list_open(exitMenuColumn, 4, items, width);
    void* bar = bar_alloc(width);
    int16_t line = list_select(3, exitMenuColumn, 0, width, bar, 0);
    list_close(exitMenuColumn, listImage, bar);

    // Esc, F1 and h mean Continue wherever the bar stood, so a stray key never quits.
    if (listEscaped) line = 1;
    if (line == 2) program_exit(exitQuit);
    if (line == 3) program_restart();
    hand_help_request_on();
}

void clock_menu() {
    const char* const items[4] = {"Select clock speed", "  Real time", "  Time X10",
                                  fastMachine ? "  Time X60" : "  Time X20"};
    const int16_t width = static_cast<int16_t>(list_prepare(items, 4));
    void* listImage = list_open(clockMenuColumn, 4, items, width);
    mark_column(clockSpeedMarks, clockMarkColumn, 2, 3);
    void* bar = bar_alloc(width);
    int16_t start = 1;
    for (int16_t i = 0; i < 3; ++i)
        if (clockSpeedMarks[i] == 1) start = static_cast<int16_t>(i + 1);

    // Esc, F1 and h take the highlighted speed just as Enter does.
    const int16_t line = list_select(3, clockMenuColumn, start, width, bar, 1);
    list_close(clockMenuColumn, listImage, bar);

    for (uint8_t& mark : clockSpeedMarks)
        mark = 0;
    clockSpeedMarks[line - 1] = 1;
    clockSpeed = static_cast<uint8_t>(line - 1);
    hand_help_request_on();
}

void organ_menu() {
    const int16_t width = static_cast<int16_t>(list_prepare(organMenuItems, 6));
    void* listImage = list_open(organMenuColumn, 6, organMenuItems, width);
    void* bar = bar_alloc(width);
    draw_organ_marks();

    // Esc, F1 and h act as Enter: on an organ line they flip that organ and the menu stays.
    int16_t start = 0;
    for (;;) {
        const int16_t line = list_select(5, organMenuColumn, start, width, bar, 0);
        if (line < 2) break;
        bar_hide(organMenuColumn, line, bar);
        uint8_t& shown = organShown[line - 2];
        shown = shown ? 0 : 1;
        draw_organ_marks();
        bar_show(organMenuColumn, line, width, bar);
        start = line;
    }

    list_close(organMenuColumn, listImage, bar);
    draw_organ_marks(); // now on the page's legend, in the menu's yellow
    hand_help_request_on();
}
