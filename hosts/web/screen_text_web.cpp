// The page's text, decoded from the pixels of the page on view as the replay driver's `screen`
// decodes them, for the page's read-aloud mirror.
#include <emscripten.h>

#include <cstring>
#include <string>

#include "display/graphics.h"
#include "display/pages.h"
#include "hosts/common/screen_text.h"

namespace {

// Kept until the next call, for the page to read.
std::string shownText;
std::string shownMarks;

int visual_page() {
    return graphics.visualPage & 1;
}

// The colour a cell's glyph is drawn over (for a blank cell, its one colour).
int cell_ground(int page, int row, int column, const DecodedCell& cell) {
    const uint8_t(*pixels)[screenWidth] = graphics.pages[page];
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x) {
            const int colour = pixels[row * cellHeight + y][column * cellWidth + x] & 15;
            if (cell.kind != CellKind::glyph || colour != cell.foreground) return colour;
        }
    return colourBlack;
}

// A glyph drawn over a coloured ground: the text of a list's bar.
bool on_bar(int page, int row, int column, const DecodedCell& cell) {
    return cell.kind == CellKind::glyph && cell_ground(page, row, column, cell) != colourBlack;
}

// A line stands out when a glyph on it is drawn over a coloured ground (a list's bar) or in the
// highlight colour (a dialog's selected row).
bool row_stands_out(int page, int row) {
    for (int column = 0; column < textColumns; ++column) {
        const DecodedCell cell = decode_cell(page, row, column);
        if (cell.kind != CellKind::glyph) continue;
        if (cell.foreground == highlightColour || on_bar(page, row, column, cell)) return true;
    }
    return false;
}

// Each line as it was last decoded, with the pixels it was decoded from: while a simulation
// runs only the clock and a few readouts change, so only their lines are decoded again.
struct DecodedRow {
    bool valid = false;
    uint8_t pixels[cellHeight][screenWidth] = {};
    std::string line;
    bool standsOut = false;
};
DecodedRow decodedRows[textRows];

const DecodedRow& decoded_row(int row) {
    DecodedRow& kept = decodedRows[row];
    const int page = visual_page();
    const uint8_t(*pixels)[screenWidth] = &graphics.pages[page][row * cellHeight];
    if (!kept.valid || std::memcmp(kept.pixels, pixels, sizeof kept.pixels) != 0) {
        std::memcpy(kept.pixels, pixels, sizeof kept.pixels);
        kept.line = screen_line(page, row);
        kept.standsOut = row_stands_out(page, row);
        kept.valid = true;
    }
    return kept;
}

} // namespace

// The 25 lines of the page on view in UTF-8, each ended by a line feed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vapora_screen_text() {
    shownText.clear();
    for (int row = 0; row < textRows; ++row) {
        shownText += decoded_row(row).line;
        shownText += '\n';
    }
    return shownText.c_str();
}

// 25 characters, one a line of the page on view: '1' for a line that stands out, '0' otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vapora_screen_marks() {
    shownMarks.clear();
    for (int row = 0; row < textRows; ++row)
        shownMarks += decoded_row(row).standsOut ? '1' : '0';
    return shownMarks.c_str();
}

// Grows with every change of what the monitor may show: the page reads the text again only then.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned vapora_screen_changes() {
    return graphics.changeCount;
}

// Where an open list's bar lies: row * 65536 + first column * 256 + last column, the bar being
// the first line with text drawn over a coloured ground, as wide as that ground runs; -1 when
// no list is open. The page turns a tap on a list's line into the keys that choose it.
extern "C" EMSCRIPTEN_KEEPALIVE int vapora_screen_bar() {
    const int page = visual_page();
    for (int row = 0; row < textRows; ++row)
        for (int column = 0; column < textColumns; ++column) {
            if (!on_bar(page, row, column, decode_cell(page, row, column))) continue;
            const auto coloured = [&](int c) {
                const DecodedCell cell = decode_cell(page, row, c);
                return cell_ground(page, row, c, cell) != colourBlack;
            };
            int first = column, last = column;
            while (first > 0 && coloured(first - 1))
                --first;
            while (last < textColumns - 1 && coloured(last + 1))
                ++last;
            return row * 65536 + first * 256 + last;
        }
    return -1;
}
