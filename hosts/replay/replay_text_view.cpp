/*
 * Settles the page number once, then decodes and prints that page row by row, top to bottom.
 */
#include "hosts/replay/replay_text_view.h"

#include <cstdio>

#include "display/graphics.h"

int replay_page_number(int page) {
    return page == replayVisualPage ? graphics.visualPage : page;
}

void print_text_view(const ReplayCommand& command) {
    const int page = replay_page_number(command.page);
    for (int row = 0; row < textRows; ++row) {
        // Any kind other than screen prints colours, so callers must pass only these two kinds.
        const std::string line = command.kind == ReplayCommandKind::screen
                                     ? screen_line(page, row)
                                     : colours_line(page, row);
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
    }
}
