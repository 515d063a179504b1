#include "display/console_text.h"

#include <cstring>

#include "display/graphics.h"

namespace {

// The console's own text colour: white reads well on the help viewer's blue background.
constexpr int consoleTextColour = colourWhite;

// The console position may lie one column past the last (a wrap that waits for the next
// character), which the graphics text position cannot hold; it is kept here and taken over from
// the graphics position whenever someone else has moved that.
int consoleRow = 1;
int consoleColumn = 1;
int placedRow = 0;
int placedColumn = 0;

void console_place() {
    placedRow = consoleRow;
    placedColumn = consoleColumn > textColumns ? textColumns : consoleColumn;
    set_text_position(placedRow, placedColumn);
}

void console_sync() {
    if (graphics.textRow != placedRow || graphics.textColumn != placedColumn) {
        consoleRow = graphics.textRow;
        consoleColumn = graphics.textColumn;
    }
}

// Moves every text row of the active page up by one and blanks the bottom row, as a terminal
// does past its last row.
void console_scroll_up() {
    uint8_t(&page)[screenHeight][screenWidth] = graphics.pages[graphics.activePage];
    constexpr int keptRows = screenHeight - cellHeight;
    std::memmove(&page[0][0], &page[cellHeight][0], sizeof(page[0]) * keptRows);
    std::memset(&page[keptRows][0], 0, sizeof(page[0]) * cellHeight);
    ++graphics.changeCount;
}

void console_line_feed() {
    if (consoleRow < textRows) {
        ++consoleRow;
    } else {
        console_scroll_up();
        consoleRow = textRows;
    }
}

} // namespace

void console_put_char(char ch) {
    console_sync();
    if (ch == '\r') {
        consoleColumn = 1;
    } else if (ch == '\n') {
        console_line_feed();
    } else {
        // The wrap waits for the next character, so a full row followed by CR LF leaves no
        // empty row behind it.
        if (consoleColumn > textColumns) {
            consoleColumn = 1;
            console_line_feed();
        }
        const int savedColour = graphics.textColour;
        set_text_colour(consoleTextColour);
        set_text_position(consoleRow, consoleColumn);
        output_text_n(&ch, 1);
        set_text_colour(savedColour);
        ++consoleColumn;
    }
    console_place();
}

void console_put_text(const char* text) {
    for (const char* p = text; *p; ++p)
        console_put_char(*p);
}

void console_home() {
    consoleRow = 1;
    consoleColumn = 1;
    console_place();
}
