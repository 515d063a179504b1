// The selection-list primitives: the list box's geometry and colours, the selection bar, the key
// loop and its end flags, the marks, the exact restore on closing and the allocation failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/graphics.h"
#include "display/pages.h"
#include "menus/lists.h"
#include "platform/platform.h"
#include "tests/support/key_words.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_host.h"

namespace {

// Drives the selection list on two screen pages held in memory and compares their pixels and text.
// A test paints a pattern, copies the pages, makes the list calls and compares with the copy. The
// calls follow one order: list_prepare sets page and colour, list_open draws and returns the saved
// picture, bar_alloc gives the bar's buffer, list_select works through keys queued beforehand, and
// list_close takes picture and buffer to restore the page. The last test makes allocations fail
// and expects the program to exit.
bool pixels_inverted(int page, int x1, int y1, int x2, int y2,
                     const uint8_t (&before)[2][screenHeight][screenWidth]) {
    // Both corners belong to the rectangle, so x from 48 to 64 is 17 columns.
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (graphics.pages[page][y][x] != 15 - before[page][y][x]) return false;
    return true;
}

// Corners go upper left first: with x1 greater than x2 nothing is compared and the result is true.
bool pixels_same(int page, int x1, int y1, int x2, int y2,
                 const uint8_t (&before)[2][screenHeight][screenWidth]) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (graphics.pages[page][y][x] != before[page][y][x]) return false;
    return true;
}

class ListTest : public ::testing::Test {
  protected:
    // The pages, flags and visualPage are globals that outlive a test, so each test has to start
    // from a known state.
    void SetUp() override {
        reset_program_state();
        // A background every pixel of which tells where it came from, on both pages.
        paint_pattern(7, 3, 5);
        listEscaped = 0;
        helpRequested = 0;
    }
    // Queues keys before the selection runs; the words must include one that ends the loop, such
    // as keyEnter.
    void keys(std::initializer_list<uint16_t> words) {
        for (uint16_t w : words)
            test_host_key(w);
    }
    // Static because two pages of 640 by 350 pixels are 448,000 bytes, too much to put on the
    // stack lightly. A test that compares must fill it first.
    static uint8_t before[2][screenHeight][screenWidth];
};

uint8_t ListTest::before[2][screenHeight][screenWidth] = {};

// The title is entry 0, so the drawing calls count 4 entries while list_select is told 3 lines.
const char* const shortItems[] = {"Title", "ab", "cd", "ef"};

TEST_F(ListTest, WidestItemLooksOnlyAtTheFirstCountItems) {
    // The lengths are 3, 0, 7 and 12, so looking one item too far would change the result for
    // counts 0, 2 and 3.
    const char* const items[] = {"abc", "", "abcdefg", "abcdefghijkl"};
    EXPECT_EQ(widest_item(items, 0), 0u);
    EXPECT_EQ(widest_item(items, 2), 3u);
    EXPECT_EQ(widest_item(items, 3), 7u);
    EXPECT_EQ(widest_item(items, 4), 12u);
}

TEST_F(ListTest, PrepareDrawsOnThePageOnViewInLightCyan) {
    visualPage = 1;
    // Set to the page not on view, so that list_prepare has to switch it.
    set_active_page(0);
    EXPECT_EQ(list_prepare(shortItems, 4), 5u);
    EXPECT_EQ(graphics.activePage, 1);
    EXPECT_EQ(graphics.textColour, 11);
}

TEST_F(ListTest, NarrowListIsDrawnSixteenWideWithTitleItemsAndHints) {
    // Given items two characters wide at column 5
    list_prepare(shortItems, 4);
    // Copied after list_prepare and before list_open, so the differences found below come from the
    // drawing of the box.
    std::memcpy(before, graphics.pages, sizeof before);
    void* image = list_open(5, 4, shortItems, 2);

    // Then the box is 16 characters inside (w raised to 12), rows 1 to 7, no top border
    const std::string side = "\xba";
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(screen_text(0, row, 5, 1, 11), side) << row;
        EXPECT_EQ(screen_text(0, row, 20, 1, 11), side) << row;
    }
    EXPECT_EQ(screen_text(0, 7, 5, 16, 11), "\xc8" + std::string(14, '\xcd') + "\xbc");
    EXPECT_EQ(screen_text(0, 1, 6, 14, 10), " Title        ");
    EXPECT_EQ(screen_text(0, 2, 6, 14, 11), " ab           ");
    EXPECT_EQ(screen_text(0, 4, 6, 14, 11), " ef           ");
    EXPECT_EQ(screen_text(0, 5, 7, 13, 14), "\x18\x19 to select ");
    EXPECT_EQ(screen_text(0, 6, 7, 13, 14), "\x11\xd9 to confirm");
    EXPECT_EQ(graphics.textColour, 14);
    // The saved rectangle reaches one pixel column and row past the cells, which stay as they
    // were; nothing outside it is touched, and the other page not at all.
    EXPECT_TRUE(pixels_same(0, 160, 0, 639, 349, before));
    // Columns and rows count from 1, in cells of 8 by 14 pixels. The box starts at x = 8 * (5 - 1)
    // = 32, column 20 ends at 159 and row 7 at 97, so 160 and 98 are the first pixels outside it.
    EXPECT_TRUE(pixels_same(0, 0, 98, 639, 349, before));
    EXPECT_TRUE(pixels_same(0, 0, 0, 31, 349, before));
    EXPECT_TRUE(pixels_same(1, 0, 0, 639, 349, before));

    // list_close takes a bar buffer even when no bar was shown, so one is allocated just for this
    // call.
    list_close(5, image, bar_alloc(2));
    EXPECT_TRUE(pixels_same(0, 0, 0, 639, 349, before));
}

TEST_F(ListTest, OnlyASecondItemContainingContinueShowsYellow) {
    struct Case {
        const char* item;
        int colour;
    };
    const Case cases[] = {{"  Continue", 14},
                          {"Continue", 14},
                          {"Continue it", 14},
                          {"continue", 11},
                          {"  Arterial", 11}};
    for (const Case& c : cases) {
        const char* const items[] = {"Heading", c.item, "Other"};
        list_prepare(items, 3);
        void* image = list_open(1, 3, items, 12);
        const int length = static_cast<int>(std::strlen(c.item));
        EXPECT_EQ(screen_text(0, 2, 3, length, c.colour), c.item) << c.item;
        // The line after the tested item is read too, to see that yellow does not carry over to
        // it.
        EXPECT_EQ(screen_text(0, 3, 3, 5, 11), "Other") << c.item;
        list_close(1, image, bar_alloc(12));
    }
}

TEST_F(ListTest, ListIsDrawnOnPageOneWhenThatIsOnView) {
    visualPage = 1;
    list_prepare(shortItems, 4);
    std::memcpy(before, graphics.pages, sizeof before);
    void* image = list_open(60, 4, shortItems, 15);
    // The text starts two columns right of the list's column, after the side line and a blank: 60
    // gives 62.
    EXPECT_EQ(screen_text(1, 1, 62, 5, 10), "Title");
    EXPECT_TRUE(pixels_same(0, 0, 0, 639, 349, before));
    list_close(60, image, bar_alloc(15));
    EXPECT_TRUE(pixels_same(1, 0, 0, 639, 349, before));
}

TEST_F(ListTest, BarCoversTheGivenWidthFromTheItemTextPlusOnePixelColumn) {
    list_prepare(shortItems, 4);
    void* image = list_open(5, 4, shortItems, 2);
    void* bar = bar_alloc(2);
    // Taken with the list already drawn, so that only the bar shows as a difference.
    std::memcpy(before, graphics.pages, sizeof before);

    bar_show(5, 2, 2, bar);
    // x = 8 * (5 + 1) = 48 to 48 + 16, y = 28 to 41
    EXPECT_TRUE(pixels_inverted(0, 48, 28, 64, 41, before));
    EXPECT_TRUE(pixels_same(0, 65, 0, 639, 349, before));
    EXPECT_TRUE(pixels_same(0, 0, 0, 47, 349, before));
    EXPECT_TRUE(pixels_same(0, 0, 0, 639, 27, before));
    EXPECT_TRUE(pixels_same(0, 0, 42, 639, 349, before));
    // Inverting turns colour c into 15 - c: the text goes from 11 to 4 and its black ground from 0
    // to 15.
    EXPECT_EQ(screen_text(0, 3, 7, 2, 15 - 11, 15), "cd");

    bar_hide(5, 2, bar);
    EXPECT_TRUE(pixels_same(0, 0, 0, 639, 349, before));
    list_close(5, image, bar);
}

// Opens the four-line list at column 5 with a bar of width 2 and runs one selection.
struct SelectRun {
    int16_t line = 0;
    int barLines = 0; // bit k set: line k shows the bar
};

class SelectTest : public ListTest {
  protected:
    // Keys must be queued before the call. A preBarLine of 0 means that the caller has shown no
    // bar; another value shows one first, as a caller would that passes drawStartBar 0.
    SelectRun run_select(int16_t start, int16_t drawStartBar, int16_t preBarLine = 0) {
        list_prepare(shortItems, 4);
        void* image = list_open(5, 4, shortItems, 2);
        void* bar = bar_alloc(2);
        // Copied before any bar is shown, so that a caller's own bar counts as inverted too.
        std::memcpy(plain, graphics.pages, sizeof plain);
        if (preBarLine != 0) bar_show(5, preBarLine, 2, bar);
        SelectRun run;
        run.line = list_select(3, 5, start, 2, bar, drawStartBar);
        for (int k = 0; k <= 3; ++k)
            if (pixels_inverted(0, 48, 14 * k, 64, 14 * k + 13, plain))
                run.barLines |= 1 << k;
            else
                EXPECT_TRUE(pixels_same(0, 48, 14 * k, 64, 14 * k + 13, plain)) << k;
        list_close(5, image, bar);
        return run;
    }
    // Kept apart from the base class's copy, so a test may hold its own picture in before while
    // run_select fills this one.
    static uint8_t plain[2][screenHeight][screenWidth];
};

uint8_t SelectTest::plain[2][screenHeight][screenWidth] = {};

TEST_F(SelectTest, StartLineAndDrawStartBarDecideWhereTheBarBegins) {
    struct Case {
        int16_t start, drawStartBar, preBarLine;
        int barLines;
    };
    const Case cases[] = {
        {0, 0, 0, 1 << 1},                    // start 0: line 1, drawn once whatever the flag says
        {0, 1, 0, 1 << 1}, {2, 1, 0, 1 << 2}, // drawn on the start line when asked
        {3, 0, 0, 0},                         // a caller that left no bar there gets none
        {3, 0, 3, 1 << 3},                    // the caller's bar stays as it was
    };
    for (const Case& c : cases) {
        // Enter alone ends the loop at once, so the bar found is the one the start left.
        keys({keyEnter});
        const SelectRun run = run_select(c.start, c.drawStartBar, c.preBarLine);
        EXPECT_EQ(run.line, c.start == 0 ? 1 : c.start) << c.start << " " << c.drawStartBar;
        EXPECT_EQ(run.barLines, c.barLines) << c.start << " " << c.drawStartBar;
    }
}

TEST_F(SelectTest, KeysMoveTheBarAndEndTheLoop) {
    struct Case {
        const char* what;
        std::vector<uint16_t> words;
        int16_t line;
        int16_t escaped, help;
    };
    const Case cases[] = {
        {"enter", {keyEnter}, 1, 0, 0},
        {"down", {keyDown, keyEnter}, 2, 0, 0},
        {"down wraps after the last", {keyDown, keyDown, keyDown, keyEnter}, 1, 0, 0},
        {"up wraps before line 1", {keyUp, keyEnter}, 3, 0, 0},
        {"up up", {keyUp, keyUp, keyEnter}, 2, 0, 0},
        {"space moves down", {' ', keyEnter}, 2, 0, 0},
        {"2 moves down", {'2', keyEnter}, 2, 0, 0},
        {"8 moves up", {'8', keyEnter}, 3, 0, 0},
        {"esc returns the highlighted line", {keyDown, keyEsc}, 2, 1, 0},
        {"h", {keyDown, keyDown, 'h'}, 3, 1, 1},
        {"H", {'H'}, 1, 1, 1},
        {"F1", {keyUp, keyF1}, 3, 1, 1},
        {"P and p do nothing", {'P', 'p', keyEnter}, 1, 0, 0},
        {"F2 and letters are ignored", {keyF2, 'x', '5', keyEnter}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // 7 is a value neither flag should end with, so an expected 0 shows that the run cleared
        // it and not that it was 0 already.
        listEscaped = 7;
        helpRequested = 7;
        for (uint16_t w : c.words)
            test_host_key(w);
        const SelectRun run = run_select(0, 0);
        EXPECT_EQ(run.line, c.line) << c.what;
        EXPECT_EQ(listEscaped, c.escaped) << c.what;
        EXPECT_EQ(helpRequested, c.help) << c.what;
        // The bar is still on the returned line, and only there; never on the title.
        EXPECT_EQ(run.barLines, 1 << c.line) << c.what;
        // Every queued key must have been read, ignored ones included, or it would reach the next
        // case.
        EXPECT_FALSE(console_key_waiting()) << c.what;
    }
}

TEST_F(ListTest, MarkColumnWritesCheckMarksAndSpacesInTheTextColour) {
    const uint8_t flags[] = {1, 0, 1};
    set_text_colour(14);
    // Three flags fill rows 2 to 4 of column 52. A 0 writes a space instead of skipping the row,
    // so an earlier mark there is wiped out.
    mark_column(flags, 52, 2, 3);
    EXPECT_EQ(screen_text(0, 2, 52, 1, 14), "\xfb");
    EXPECT_EQ(screen_text(0, 3, 52, 1, 14), " ");
    EXPECT_EQ(screen_text(0, 4, 52, 1, 14), "\xfb");
    EXPECT_EQ(screen_text(0, 5, 52, 1, 14), "?"); // the pattern, untouched
}

TEST_F(ListTest, CloseRestoresThePagePixelForPixelAfterMovingTheBar) {
    for (int page = 0; page < 2; ++page) {
        visualPage = static_cast<int16_t>(page);
        // Copied anew in each round, and both pages are compared at the end, so drawing on the
        // page not on view would show too.
        std::memcpy(before, graphics.pages, sizeof before);
        const char* const items[] = {"Select", " Continue", " Quit Program", " Re-start"};
        // The width measured here has to go unchanged to list_open, bar_alloc and list_select, so
        // that the buffer fits the bar.
        const int16_t width = static_cast<int16_t>(list_prepare(items, 4));
        void* image = list_open(1, 4, items, width);
        void* bar = bar_alloc(width);
        keys({keyDown, keyDown, keyUp, keyEnter});
        EXPECT_EQ(list_select(3, 1, 0, width, bar, 0), 2);
        list_close(1, image, bar);
        EXPECT_EQ(std::memcmp(before, graphics.pages, sizeof before), 0) << page;
    }
}

using ListDeathTest = ListTest;

// Each block runs in a child process, so the exit and the failure set up there do not touch the
// next block. The empty pattern accepts whatever is written to stderr.
TEST_F(ListDeathTest, ExhaustedMemoryEndsTheProgramWithTheListsCodes) {
    EXPECT_EXIT(
        {
            dos_fail_allocation(1);
            list_open(1, 4, shortItems, 12);
        },
        testing::ExitedWithCode(1), "");
    // The first allocation succeeds and the second fails; both of the list's failures end with
    // code 1.
    EXPECT_EXIT(
        {
            dos_fail_allocation(2); // the working line
            list_open(1, 4, shortItems, 12);
        },
        testing::ExitedWithCode(1), "");
    // The bar's buffer has its own exit code, 2, which tells this failure from the list's.
    EXPECT_EXIT(
        {
            dos_fail_allocation(1);
            bar_alloc(12);
        },
        testing::ExitedWithCode(2), "");
}

} // namespace
