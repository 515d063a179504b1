// The help viewer: the help text vapora.txt a page at a time on a blue screen, a form feed ending
// each page.
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "body/body_choice.h"
#include "display/clock_readout.h"
#include "display/console_text.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "display/plots.h"
#include "menus/key_values.h"
#include "menus/menus.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "platform/platform.h"

namespace {

constexpr int helpLineBytes = 80; // one read takes at most this many characters
constexpr char formFeed = '\f';
// Far more than any real help text. A file that never ends (a /proc file reports size 0 and
// yields gigabytes) ends here, as does a file growing past the size it had when opened.
constexpr long helpReadLimitBytes = 1L << 20;

long help_read_limit(FILE* file) {
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && info.st_size > 0 && info.st_size < helpReadLimitBytes)
        return static_cast<long>(info.st_size);
    return helpReadLimitBytes;
}

// Page 0 as the viewer found it, apart from the column readouts of row 3.
void rebuild_bar_page() {
    draw_menu_bar();
    draw_bar_page_frame();
    draw_bar_grid();
    draw_agent_line();
    if (simulationRunning) {
        clear_bar_columns();
        draw_bar_columns();
        // These 60 blanks also erase the "MAC" label of columns 18 to 20, which stays away
        // until the help is shown again; kept, since the bar page has always looked so after help.
        set_active_page(0);
        output_text_at(3, 11, "                                                            ");
        set_colour(frameColour);
        draw_line(0, 28, 620, 28);
    }
    set_active_page(visualPage);
    set_visual_page(visualPage);
}

} // namespace

int16_t help_page_prompt() {
    set_text_position(25, 50);
    console_put_text("Press \x11\xd9 to continue");
    int key = 0;
    do {
        key = console_read_byte();
        // An extended key is ignored whole, so its scan code cannot pass for Enter or Esc.
        if (key == 0) console_read_byte();
    } while (key != charEnter && key != charEsc);
    clear_screen(0);
    console_home();
    return key == charEnter ? 1 : 0;
}

void help_viewer() {
    // The body model has help pages of its own; without them the classic help is shown.
    FILE* file = bodyModelChosen ? dos_open_data_file("vapora-body.txt") : nullptr;
    if (!file) file = dos_open_data_file("vapora.txt");
    if (file) {
        set_active_page(0);
        set_visual_page(0);
        set_background_colour(backgroundBlue);
        clear_screen(0);
        console_home();
        char line[helpLineBytes + 1] = {};
        const long limit = help_read_limit(file);
        long position = 0;
        // A read never goes past the limit; the rest of the file counts as its end.
        while (position < limit &&
               std::fgets(line, static_cast<int>(std::min<long>(sizeof line, limit - position + 1)),
                          file)) {
            const long at = std::ftell(file);
            position = at >= 0 ? at : limit;
            console_take_events();
            console_put_char(' ');
            if (line[0] == formFeed) {
                if (!help_page_prompt()) break;
            } else {
                console_put_text(line);
            }
        }
        std::fclose(file);
        set_background_colour(backgroundBlack);
        rebuild_bar_page();
    }
    draw_speed_label();
    console_push_back(activeMenuKey);
    activeMenuKey = noActiveMenu;
}
