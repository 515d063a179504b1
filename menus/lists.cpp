// Drop-down selection lists hanging from the top edge of the page on view, and the inverted bar
// that the keyboard moves over their lines.
#include <cstring>

#include "display/graphics.h"
#include "display/pages.h"
#include "menus/key_values.h"
#include "menus/lists.h"
#include "platform/platform.h"
#include "shell/exit.h"

// Set for Esc and also for F1 and h, and cleared at the start of each list_select, so a caller
// must read it before selecting again.
int16_t listEscaped = 0;
int16_t helpRequested = 0;

namespace {

constexpr int minimumListWidth = 12; // the hint lines need twelve characters

// The bar covers the item text of line k: from column+2, width characters plus one pixel column.
int bar_x(int16_t column) {
    // Text columns count from 1, so column+2 starts column+1 cells from the left edge: a list at
    // column 8 has its text and bar 9 cells in.
    return cellWidth * (column + 1);
}
int bar_y(int16_t line) {
    // Item k stands in text row k+1, because the title, item 0, takes row 1; the pixel offset is
    // therefore k whole cells.
    return cellHeight * line;
}

} // namespace

uint16_t widest_item(const char* const* items, int16_t count) {
    size_t widest = 0;
    for (int16_t i = 0; i < count; ++i) {
        const size_t length = std::strlen(items[i]);
        if (length > widest) widest = length;
    }
    return static_cast<uint16_t>(widest);
}

uint16_t list_prepare(const char* const* items, int16_t count) {
    set_active_page(visualPage);
    set_text_colour(menuTextColour);
    return widest_item(items, count);
}

void* list_open(int16_t column, int16_t count, const char* const* items, int16_t width) {
    // The box is w+4 cells wide (two frame characters, two spaces, the text) and count+3 rows high
    // (two hint lines and the bottom frame). The exit menu, with 4 items and a widest text of 13,
    // takes 17 cells by 7 rows.
    const int w = width < minimumListWidth ? minimumListWidth : width;
    const int x1 = cellWidth * (column - 1);
    const int y1 = 0;
    const int x2 = x1 + cellWidth * (w + 4);
    const int y2 = cellHeight * count + 3 * cellHeight;

    void* image = dos_alloc(image_size(x1, y1, x2, y2));
    if (!image) program_exit(exitNoListMemory);
    char* workLine = static_cast<char*>(dos_alloc(static_cast<size_t>(w) + 5));
    if (!workLine) program_exit(exitNoListMemory);
    // The screen must be saved before the first row is drawn, since list_close puts this image
    // back.
    get_image(x1, y1, x2, y2, image);

    // Every row is a framed line of spaces before its text, so whatever was below is erased.
    workLine[0] = static_cast<char>(0xBA);
    std::memset(workLine + 1, ' ', static_cast<size_t>(w) + 2);
    workLine[w + 3] = static_cast<char>(0xBA);
    workLine[w + 4] = '\0';
    for (int k = 0; k < count; ++k) {
        output_text_at(k + 1, column, workLine);
        output_text_at(k + 1, column + 2, items[k]);
    }
    output_text_at(count + 1, column, workLine);
    output_text_at(count + 2, column, workLine);

    workLine[0] = static_cast<char>(0xC8);
    std::memset(workLine + 1, 0xCD, static_cast<size_t>(w) + 2);
    workLine[w + 3] = static_cast<char>(0xBC);
    output_text_at(count + 3, column, workLine);

    set_text_colour(titleColour);
    output_text_at(1, column + 2, items[0]);

    set_text_colour(highlightColour);
    // Tested on the texts passed in: the exit and organ menus get a highlighted second line, while
    // the agent menu, opened over blanks, colours its own.
    if (count > 1 && std::strstr(items[1], "Continue")) output_text_at(2, column + 2, items[1]);
    output_text_at(count + 1, column + 2, "\x18\x19 to select ");
    output_text_at(count + 2, column + 2, "\x11\xd9 to confirm");

    dos_free(workLine);
    return image;
}

void* bar_alloc(int16_t width) {
    void* bar = dos_alloc(image_size(0, 0, cellWidth * width, cellHeight - 1));
    if (!bar) program_exit(exitNoBarMemory);
    return bar;
}

// The pixels under the bar are saved before they are inverted, and the buffer holds one line. Text
// changed under a visible bar would be lost at the next bar_hide, so callers hide the bar, draw,
// then show it again.
void bar_show(int16_t column, int16_t line, int16_t width, void* bar) {
    const int x = bar_x(column);
    const int y = bar_y(line);
    get_image(x, y, x + cellWidth * width, y + cellHeight - 1, bar);
    put_image(x, y, bar, putInvert);
}

void bar_hide(int16_t column, int16_t line, void* bar) {
    put_image(bar_x(column), bar_y(line), bar, putReplace);
}

// A nonzero start with drawStartBar 0 relies on the bar still standing on that line from the
// previous call, as it is left visible on return.
int16_t list_select(int16_t last, int16_t column, int16_t start, int16_t width, void* bar,
                    int16_t drawStartBar) {
    listEscaped = 0;
    helpRequested = 0;
    int16_t line = start;
    if (start == 0) {
        line = 1;
        bar_show(column, line, width, bar);
    } else if (drawStartBar) {
        bar_show(column, line, width, bar);
    }

    for (;;) {
        int key = console_read_byte();
        if (key == charEnter) return line;
        key = fold_lower(key);
        // ASCII codes and scan codes share one comparison: 2 and 8 act as the keypad arrows.
        if (key == 0) key = console_read_byte();
        switch (key) {
        case charEsc:
            listEscaped = 1;
            return line;
        case charSpace:
        case keypadDown:
        case scanDown:
            bar_hide(column, line, bar);
            // Wraps within 1 to last, so the title is skipped: with last 3, down from 3 gives 1.
            line = line >= last ? 1 : line + 1;
            bar_show(column, line, width, bar);
            break;
        case keypadUp:
        case scanUp:
            bar_hide(column, line, bar);
            line = line <= 1 ? last : line - 1;
            bar_show(column, line, width, bar);
            break;
        case scanF1:
        case keyHelp:
            helpRequested = 1;
            listEscaped = 1;
            return line;
        default:
            break;
        }
    }
}

// The bar needs no hiding first, as the saved image covers the whole box. Both buffers are gone
// afterwards, so reopening needs new ones.
void list_close(int16_t column, void* listImage, void* bar) {
    dos_free(bar);
    put_image(cellWidth * (column - 1), 0, listImage, putReplace);
    dos_free(listImage);
}

// Flag i belongs to row firstRow+i, and the blank erases an earlier mark. Call it while no bar
// covers these rows, as clock_menu does.
void mark_column(const uint8_t* flags, int16_t column, int16_t firstRow, int16_t count) {
    for (int16_t i = 0; i < count; ++i)
        output_text_at(firstRow + i, column, flags[i] == 1 ? "\xfb" : " ");
}
