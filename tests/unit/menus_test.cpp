// The agent menu and the exit, clock and organ menus: what they change, what they show while
// open, how they hand a help request on, and that they leave the page as they found it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/graphics.h"
#include "display/pages.h"
#include "menus/key_values.h"
#include "menus/menus.h"
#include "menus/popup.h"
#include "model/agents.h"
#include "model/sim_clock.h"
#include "platform/platform.h"
#include "shell/exit.h"
#include "shell/keys.h"
#include "tests/support/key_words.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_host.h"

namespace {

using Keys = std::vector<uint16_t>;
using Page = uint8_t[screenHeight][screenWidth];

// The words wait in the test host in the order given and the menu under test takes them one by
// one. A word the menu does not take stays waiting, which is how expect_hand_over notices a menu
// that closed too early.
void queue(const Keys& words) {
    for (uint16_t w : words)
        test_host_key(w);
}

// The text under the selection bar: colours inverted.
std::string bar_text(int page, int row, int column, int length, int fg) {
    // The bar turns a colour c into 15 - c, so yellow 14 on black reads as 1 on 15, and 11 on
    // black as 4 on 15. Callers pass the colour the text has without the bar.
    return screen_text(page, row, column, length, 15 - fg, 15);
}

// What a menu left behind at the moment it waited for a key that was never queued.
struct Snapshot {
    // The struct crosses from child to parent as raw bytes, so its members must be plain data. A
    // std::string here would arrive as a pointer into the memory of a process that has ended.
    GraphicsState screen;
    DisplayedAgents displayed;
    uint8_t agentCount = 0;
};
// Child and parent each have their own copy. The child's is filled by write_snapshot, the parent's
// by reading the file, and tests read the latter.
Snapshot snapshot;
// A function registered with atexit takes no arguments, so the path has to reach write_snapshot
// through a variable. It is set before the child starts.
std::string snapshotPath;

// Runs in the child while it exits, after the menu has stopped at its key wait. If the file cannot
// be opened nothing is written, and the parent then fails on opening it.
void write_snapshot() {
    snapshot.screen = graphics;
    snapshot.displayed = displayedAgents;
    snapshot.agentCount = simulatedAgentCount;
    if (FILE* f = std::fopen(snapshotPath.c_str(), "wb")) {
        std::fwrite(&snapshot, sizeof snapshot, 1, f);
        std::fclose(f);
    }
}

// Runs a menu in a child process with the keys queued so far; the test host ends the child when
// the menu waits for one more key, and the screen and the agents as they were then are loaded
// back here, so that a test can look at a menu while it is open.
void run_until_key_wait(void (*menu)()) {
    // The process id is the parent's, taken before the child exists, so both sides use one name
    // while test programs running side by side get different ones.
    snapshotPath =
        testing::TempDir() + "vapora_menus_snapshot_" + std::to_string(getpid()) + ".bin";
    // With an old file gone, a file found after the child's end can only be the one this child
    // wrote. Otherwise a failed write would pass for an earlier menu's screen.
    std::remove(snapshotPath.c_str());
    // The handler is registered inside the statement, so the parent does not write a snapshot at
    // its own exit. The status 99 and the message together tell the key wait from a menu that
    // returned or ended the program. The child uses up its own copy of the queued keys, and those
    // in the parent remain.
    EXPECT_EXIT(
        {
            std::atexit(write_snapshot);
            menu();
        },
        testing::ExitedWithCode(99), "waits for a key");
    FILE* f = std::fopen(snapshotPath.c_str(), "rb");
    // A failed ASSERT leaves this function but not the test that called it, so the checks after
    // the call still run, on the pages as they were before.
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(&snapshot, sizeof snapshot, 1, f), 1u);
    std::fclose(f);
    // Only the pages are copied into the program's state, which is what screen_text reads. The
    // displayed agents and the agent count stay in the snapshot, and the parent's own variables
    // keep their values from before the menu.
    std::memcpy(graphics.pages, snapshot.screen.pages, sizeof graphics.pages);
}

// Replaces the whole table, filling it from entry 0 without gaps. The list may hold at most three
// pairs, the size of the table, since the loop does not check for its end.
void set_displayed(std::initializer_list<DisplayedEntry> entries) {
    displayedAgents = DisplayedAgents{};
    int i = 0;
    for (const DisplayedEntry& e : entries)
        displayedAgents.entries[i++] = e;
    // The count is a field of its own beside the entries and has to be brought in line after they
    // are written.
    displayedAgents.displayedCount = count_displayed_agents();
}

// Puts all the entries and the count into one string, such as "(1,0)(2,1)(0,0) count 2", so that a
// failed comparison shows the whole table. Empty entries are included, which makes a gap or a
// leftover entry visible.
std::string displayed_text(const DisplayedAgents& d) {
    std::string text;
    for (const DisplayedEntry& e : d.entries)
        text += "(" + std::to_string(e.agent) + "," + std::to_string(e.withN2O) + ")";
    return text + " count " + std::to_string(d.displayedCount);
}

// Compares both pages, leaving out the pixel lines y1 to y2, both ends included. A text row is 14
// pixel lines high, so 14 to 27 leaves out exactly text row 2.
bool pages_equal_outside(const Page (&before)[2], int y1, int y2) {
    for (int page = 0; page < 2; ++page)
        for (int y = 0; y < screenHeight; ++y)
            if ((y < y1 || y > y2) &&
                std::memcmp(before[page][y], graphics.pages[page][y], screenWidth) != 0)
                return false;
    return true;
}

// Shared by all the menu tests here. Each test starts from the program's reset state with a
// pattern painted on the screen, because on blank pages a menu that failed to put back what it
// covered could go unnoticed.
class MenusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_program_state();
        paint_pattern(5, 11, 1);
    }
    // After a menu: the help request handed on as the key h, or activeMenuKey back to space.
    void expect_hand_over(bool help, int16_t menuKey, const std::string& what) {
        if (help) {
            EXPECT_EQ(activeMenuKey, menuKey) << what;
            // An ASSERT, so that the read below is made only when there is a byte to take.
            ASSERT_TRUE(console_key_waiting()) << what;
            EXPECT_EQ(console_read_byte(), 'h') << what;
        } else {
            EXPECT_EQ(activeMenuKey, noActiveMenu) << what;
        }
        // Checked on both paths. After a help request the h must have been the single key left,
        // and otherwise the menu must have taken all the queued words and pushed none.
        EXPECT_FALSE(console_key_waiting()) << what;
    }
    // Room for both pages in the layout of graphics.pages. Tests copy sizeof before bytes from
    // there, so the two must keep the same dimensions.
    static Page before[2];
};

Page MenusTest::before[2] = {};

using AgentMenuTest = MenusTest;
using AgentMenuDeathTest = MenusTest;

// Lines: 1 completed, 2 Isoflurane, 3 Isoflurane + N2O, 4 Halothane, 5 Halothane + N2O, ...
TEST_F(AgentMenuTest, ChoosingAndRemovingPairs) {
    struct Case {
        const char* what;
        std::vector<DisplayedEntry> start;
        Keys words;
        std::vector<DisplayedEntry> end;
    };
    const Case cases[] = {
        {"choose Isoflurane", {}, {keyDown, keyEnter, keyUp, keyEnter}, {{1, 0}}},
        {"alone and with N2O are two pairs",
         {},
         {keyDown, keyEnter, keyDown, keyEnter, keyUp, keyUp, keyEnter},
         {{1, 0}, {1, 1}}},
        {"a second choice removes the pair",
         {{2, 1}},
         {keyDown, keyEnter, keyEnter, keyUp, keyEnter},
         {{2, 1}}},
        {"removing the first of three moves the others up; a new pair goes last",
         {{1, 0}, {2, 1}, {3, 0}},
         {keyDown, keyEnter, keyDown, keyDown, keyEnter, keyUp, keyUp, keyUp, keyEnter},
         {{2, 1}, {3, 0}, {2, 0}}},
        {"esc closes the menu and keeps the choices made",
         {{5, 1}},
         {keyDown, keyDown, keyEnter, keyEsc},
         {{5, 1}, {1, 1}}},
        {"esc with none puts the bar back on line 1",
         {},
         {keyDown, keyDown, keyEsc, keyDown, keyEnter, keyUp, keyEnter},
         {{1, 0}}},
        {"esc with none after a removal also goes back to line 1",
         {},
         {keyDown, keyEnter, keyEnter, keyDown, keyEsc, keyDown, keyEnter, keyUp, keyEnter},
         {{1, 0}}},
        {"help with none only moves the bar to line 1",
         {},
         {keyDown, keyDown, keyDown, 'h', keyDown, keyEnter, keyUp, keyEnter},
         {{1, 0}}},
        {"the numeric keypad keys move the bar",
         {},
         {'2', '2', ' ', keyEnter, '8', '8', '8', keyEnter},
         {{2, 0}}},
    };
    // The fixture is set up once for the whole table of cases, so the loop itself replaces the
    // displayed agents, the count and the active menu key each time.
    for (const Case& c : cases) {
        displayedAgents = DisplayedAgents{};
        for (size_t i = 0; i < c.start.size(); ++i)
            displayedAgents.entries[i] = c.start[i];
        displayedAgents.displayedCount = static_cast<uint8_t>(c.start.size());
        DisplayedAgents expected;
        for (size_t i = 0; i < c.end.size(); ++i)
            expected.entries[i] = c.end[i];
        expected.displayedCount = static_cast<uint8_t>(c.end.size());
        // Set as if the menu had been opened by its key, since otherwise a menu that did not reset
        // it to noActiveMenu would go unseen.
        activeMenuKey = menuKeyAgent;
        queue(c.words);

        agent_menu();

        EXPECT_EQ(displayed_text(displayedAgents), displayed_text(expected)) << c.what;
        expect_hand_over(false, 'a', c.what);
    }
}

TEST_F(AgentMenuTest, HelpWithAPairDisplayedClosesTheMenuAndPushesH) {
    for (uint16_t help : {keyF1, uint16_t('h'), uint16_t('H')}) {
        set_displayed({{1, 0}});
        activeMenuKey = menuKeyAgent;
        queue({keyDown, keyDown, help});
        agent_menu();
        EXPECT_EQ(displayed_text(displayedAgents), "(1,0)(0,0)(0,0) count 1");
        expect_hand_over(true, 'a', "help key " + std::to_string(help));
    }
}

// Calls toggle_displayed_agent directly with a menu line, without keys or a menu on the screen.
// One call adds the pair of that line when it is not displayed and removes it when it is.
TEST_F(AgentMenuTest, PairHandling) {
    struct Case {
        const char* what;
        std::vector<DisplayedEntry> start;
        int16_t line;
        const char* end;
    };
    const Case cases[] = {
        {"added to the first empty entry", {{4, 0}}, 9, "(4,0)(4,1)(0,0) count 2"},
        {"removed from the middle, the gap closed",
         {{1, 0}, {2, 1}, {3, 0}},
         5,
         "(1,0)(3,0)(0,0) count 2"},
        {"removed from the end", {{1, 0}, {2, 1}, {3, 0}}, 6, "(1,0)(2,1)(0,0) count 2"},
        {"the last one removed", {{7, 1}}, 15, "(0,0)(0,0)(0,0) count 0"},
        {"user agent with N2O", {}, 17, "(8,1)(0,0)(0,0) count 1"},
    };
    for (const Case& c : cases) {
        set_displayed({});
        for (size_t i = 0; i < c.start.size(); ++i)
            displayedAgents.entries[i] = c.start[i];
        displayedAgents.displayedCount = count_displayed_agents();
        toggle_displayed_agent(c.line);
        EXPECT_EQ(displayed_text(displayedAgents), c.end) << c.what;
        const bool added = displayedAgents.displayedCount > static_cast<int>(c.start.size());
        EXPECT_EQ(is_agent_displayed(c.line), added ? 1 : 0) << c.what;
    }
}

TEST_F(AgentMenuTest, CompactionClosesOneGapAndCountIgnoresEmptyEntries) {
    displayedAgents.entries[0] = {1, 0};
    displayedAgents.entries[2] = {3, 1};
    EXPECT_EQ(count_displayed_agents(), 2);
    compact_displayed_agents();
    // The count is still 0 because neither counting nor compacting stores it. Whoever changes the
    // entries has to set displayedCount afterwards.
    EXPECT_EQ(displayed_text(displayedAgents), "(1,0)(3,1)(0,0) count 0");

    // The gap at the front this time: both later entries move down by one and keep their order.
    displayedAgents = DisplayedAgents{};
    displayedAgents.entries[1] = {2, 0};
    displayedAgents.entries[2] = {3, 0};
    compact_displayed_agents();
    EXPECT_EQ(displayed_text(displayedAgents), "(2,0)(3,0)(0,0) count 0");

    set_displayed({{2, 1}});
    EXPECT_EQ(is_agent_displayed(5), 1);
    EXPECT_EQ(is_agent_displayed(4), 0); // the same agent alone is another pair
}

TEST_F(AgentMenuTest, AFourthPairIsRefusedAndTheBoxTakesEveryWaitingKey) {
    set_displayed({{1, 0}, {2, 1}, {3, 0}});
    // At least one key must be queued, since the message box waits for one. The other two show
    // that it empties the queue, so that keys typed ahead do not reach the menu.
    queue({'x', keyDown, keyEnter});
    toggle_displayed_agent(8);
    EXPECT_EQ(displayed_text(displayedAgents), "(1,0)(2,1)(3,0) count 3");
    EXPECT_FALSE(console_key_waiting());
}

TEST_F(AgentMenuDeathTest, AFourthPairShowsTooManyAgentsDisplayed) {
    set_displayed({{1, 0}, {2, 1}, {3, 0}});
    queue({keyDown, keyDown, keyDown, keyDown, keyDown, keyDown, keyEnter}); // line 7
    run_until_key_wait(agent_menu);
    EXPECT_EQ(screen_text(0, 14, 40, 25, 7), "Too many agents displayed");
    EXPECT_EQ(screen_text(0, 16, 52, 11, 7), "Press a key");
    EXPECT_EQ(displayed_text(snapshot.displayed), "(1,0)(2,1)(3,0) count 3");
}

TEST_F(AgentMenuDeathTest, CompletingWithNothingChosenIsRefused) {
    queue({keyEnter});
    run_until_key_wait(agent_menu);
    EXPECT_EQ(screen_text(0, 14, 40, 34, 7), "You must select at least one agent");
    EXPECT_EQ(bar_text(0, 2, 10, 21, 14), "  Selection completed");
}

// One state of the list: the agents simulated, whether the simulation runs, and the text expected
// in each row. The user agent adds two lines, and running removes the line for defining it.
struct AgentLinesCase {
    const char* what;
    uint8_t agentCount;
    uint8_t running;
    std::vector<std::string> rows; // rows 2 onwards from column 10 (row 2 under the bar)
    int hintRow;
};

TEST_F(AgentMenuDeathTest, LinesForSevenAndEightAgentsAndWhileRunning) {
    const std::vector<std::string> sevenAgents = {
        "  Selection completed", "  Isoflurane",        "\xfb Isoflurane + N2O",
        "  Halothane",           "  Halothane + N2O",   "\xfb Enflurane",
        "  Enflurane + N2O",     "  Diethyl ether",     "  Diethyl ether + N2O",
        "  Chloroform",          "  Chloroform + N2O",  "  Cyclopropane",
        "  Cyclopropane + N2O",  "  Trichloroethylene", "  Trichloroethylene + N2O"};
    // Takes its copy of the common 15 rows before adding the tail, so the cases do not affect each
    // other.
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> rows = sevenAgents;
        rows.insert(rows.end(), tail.begin(), tail.end());
        return rows;
    };
    const AgentLinesCase cases[] = {
        {"seven, stopped", 7, 0, with({"  View agent parameters", "  Define user agent"}), 19},
        {"seven, running", 7, 1, with({"  View agent parameters"}), 18},
        {"eight, stopped", 8, 0,
         with({"  Abcdefghijklmnopqrs", "  Abcdefghijklmnopqrs + N2O", "  View agent parameters",
               "  Re-define user agent"}),
         21},
        {"eight, running", 8, 1,
         with({"  Abcdefghijklmnopqrs", "  Abcdefghijklmnopqrs + N2O", "  View agent parameters"}),
         20},
    };
    for (const AgentLinesCase& c : cases) {
        // Painted afresh for each case because run_until_key_wait leaves the child's screen on the
        // parent's pages. The previous, possibly longer, list would otherwise still stand below
        // this one.
        paint_pattern(5, 11, 1);
        std::strcpy(userAgentName, "Abcdefghijklmnopqrs");
        // The eighth name has to point at the buffer just filled, since it is empty until a user
        // agent is defined. The 19 letters with two leading cells and " + N2O" take 27 of the 29
        // cells inside the frame.
        agentNames[8] = userAgentName;
        simulatedAgentCount = c.agentCount;
        simulationRunning = c.running;
        set_displayed({{1, 1}, {3, 0}});

        run_until_key_wait(agent_menu);

        EXPECT_EQ(screen_text(0, 1, 8, 1, 11), "\xba") << c.what;
        EXPECT_EQ(screen_text(0, 1, 12, 21, 10), "Select up to 3 agents") << c.what;
        EXPECT_EQ(screen_text(0, 1, 39, 1, 11), "\xba") << c.what;
        // The bar is 28 cells wide, so the 21 characters of the first row are followed by 7 blanks
        // that are inverted as well.
        EXPECT_EQ(bar_text(0, 2, 10, 28, 14), c.rows[0] + std::string(7, ' ')) << c.what;
        for (size_t i = 1; i < c.rows.size(); ++i) {
            const int row = static_cast<int>(i) + 2;
            const int length = static_cast<int>(c.rows[i].size());
            EXPECT_EQ(screen_text(0, row, 10, length, 11), c.rows[i]) << c.what << " row " << row;
            // the rest of the line is blank up to the frame
            EXPECT_EQ(screen_text(0, row, 10 + length, 30 - length, 11),
                      std::string(29 - length, ' ') + "\xba")
                << c.what << " row " << row;
        }
        // Checks the expected table against itself: the rows start at screen row 2, so 17 of them
        // end on row 18, directly above a hint on row 19.
        EXPECT_EQ(static_cast<int>(c.rows.size()) + 1, c.hintRow - 1) << c.what;
        EXPECT_EQ(screen_text(0, c.hintRow, 10, 13, 14), "\x18\x19 to select ") << c.what;
        EXPECT_EQ(screen_text(0, c.hintRow + 1, 10, 13, 14), "\x11\xd9 to confirm") << c.what;
        EXPECT_EQ(screen_text(0, c.hintRow + 2, 8, 32, 11),
                  "\xc8" + std::string(30, '\xcd') + "\xbc")
            << c.what;
        // A cell of the painted pattern matches no character and reads as a question mark, so the
        // menu has not drawn below its frame.
        EXPECT_EQ(screen_text(0, c.hintRow + 3, 8, 1, 11), "?") << c.what; // pattern below
    }
}

TEST_F(AgentMenuTest, ClosingRestoresBothPagesAndRewritesTheAgentLine) {
    simulationRunning = 1;
    for (int16_t page : {0, 1}) {
        paint_pattern(5, 11, 1);
        visualPage = page;
        set_visual_page(page);
        set_displayed({{1, 0}});
        // Drawn before the copy is taken, so that the agent line is part of the picture the menu
        // has to restore. What the menu then changes in it is confined to text row 2.
        draw_agent_line();
        std::memcpy(before, graphics.pages, sizeof before);
        queue({keyDown, keyDown, keyDown, keyEnter, keyUp, keyUp, keyUp, keyEnter}); // Halothane
        agent_menu();
        EXPECT_TRUE(pages_equal_outside(before, 14, 27)) << page;
        EXPECT_EQ(displayed_text(displayedAgents), "(1,0)(2,0)(0,0) count 2");
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(screen_text(p, 2, 1, 11, agentColour[1]), "Isoflurane ") << page << p;
            EXPECT_EQ(screen_text(p, 2, 12, 10, agentColour[2]), "Halothane ") << page << p;
        }
        EXPECT_EQ(graphics.activePage, page);
    }
}

TEST_F(AgentMenuDeathTest, TheListComesBackWithTheBarOnTheLineOfTheDialog) {
    set_displayed({{1, 0}});
    queue({keyUp, keyUp, keyEnter, keyEnter}); // view agent parameters, leave the viewer
    run_until_key_wait(agent_menu);
    EXPECT_EQ(bar_text(0, 17, 10, 23, 11), "  View agent parameters");
    EXPECT_EQ(screen_text(0, 2, 10, 21, 14), "  Selection completed");
}

TEST_F(AgentMenuDeathTest, DefiningTheUserAgentAddsItsLinesWithTheBarOnItAlone) {
    set_displayed({{1, 0}});
    // "Define user agent", leave the editor with Enter, name "xe"
    queue({keyUp, keyEnter, keyEnter, 'x', 'e', keyEnter});
    run_until_key_wait(agent_menu);
    EXPECT_EQ(snapshot.agentCount, 8);
    EXPECT_EQ(bar_text(0, 17, 10, 4, 11), "  Xe");
    EXPECT_EQ(screen_text(0, 18, 10, 10, 11), "  Xe + N2O");
    EXPECT_EQ(screen_text(0, 19, 10, 23, 11), "  View agent parameters");
    EXPECT_EQ(screen_text(0, 20, 10, 22, 11), "  Re-define user agent");
}

TEST_F(AgentMenuDeathTest, AnEditorThatDefinesNothingLeavesTheBarOnItsLine) {
    set_displayed({{1, 0}});
    // Defined once (the bar then on Xe), re-defined with an empty name: nothing stored.
    queue({keyUp, keyEnter, keyEnter, 'x', 'e', keyEnter, keyDown, keyDown, keyDown, keyEnter,
           keyEnter, keyEnter});
    run_until_key_wait(agent_menu);
    EXPECT_EQ(bar_text(0, 20, 10, 22, 11), "  Re-define user agent");
    EXPECT_EQ(screen_text(0, 17, 10, 4, 11), "  Xe");
}

TEST_F(AgentMenuTest, DefiningTheUserAgentThenChoosingIt) {
    set_displayed({{1, 0}});
    // Enter right after the name shows the new agent alone.
    queue({keyUp, keyEnter, keyEnter, 'x', 'e', keyEnter, keyEnter, keyEsc});
    agent_menu();
    EXPECT_EQ(simulatedAgentCount, 8);
    EXPECT_STREQ(agentNames[8], "Xe");
    EXPECT_EQ(displayed_text(displayedAgents), "(1,0)(8,0)(0,0) count 2");
}

// ---- exit menu ----------------------------------------------------------------------------

using ExitMenuTest = MenusTest;
using ExitMenuDeathTest = MenusTest;

TEST_F(ExitMenuDeathTest, EscAndHelpContinueWhereverTheBarIs) {
    struct Case {
        const char* what;
        Keys words;
        bool help;
    };
    const Case cases[] = {
        {"enter on continue", {keyEnter}, false},  {"esc on continue", {keyEsc}, false},
        {"esc on quit", {keyDown, keyEsc}, false}, {"esc on re-start", {keyUp, keyEsc}, false},
        {"F1 on quit", {keyDown, keyF1}, true},    {"h on re-start", {keyUp, 'h'}, true},
    };
    // In a child process, so that a menu that wrongly quits cannot end the test run: the child
    // ends with 'h' when the help request was handed on, with 32 when activeMenuKey went back.
    for (const Case& c : cases) {
        activeMenuKey = menuKeyExit;
        queue(c.words);
        // The exit status carries the result out of the child: 104, the code of h, for a help
        // request handed on, 32 for a plain return, and 1 for a return in any other state. A menu
        // that quits ends with 0 and so matches neither expected value.
        EXPECT_EXIT(
            {
                exit_menu();
                const bool handed = activeMenuKey == 'e' && console_key_waiting() &&
                                    console_read_byte() == 'h' && !console_key_waiting();
                const bool back = activeMenuKey == noActiveMenu && !console_key_waiting();
                std::exit(handed ? 'h' : back ? 32 : 1);
            },
            testing::ExitedWithCode(c.help ? 'h' : 32), "")
            << c.what;
        // The child took the keys from its own copy of the queue. Those in the parent must be
        // dropped, or the next case would start with them.
        test_host_reset();
    }
}

TEST_F(ExitMenuDeathTest, QuitAndRestartEndWithStatusZero) {
    // The keys are queued inside the statement, so they exist in the child alone and the parent's
    // queue stays empty for the next check.
    EXPECT_EXIT(
        {
            queue({keyDown, keyEnter});
            exit_menu();
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            queue({keyDown, keyDown, keyEnter});
            exit_menu();
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(program_restart(), testing::ExitedWithCode(0), "");
}

TEST_F(ExitMenuDeathTest, ListShowsContinueYellowUnderTheBar) {
    run_until_key_wait(exit_menu);
    EXPECT_EQ(screen_text(0, 1, 3, 6, 10), "Select");
    EXPECT_EQ(bar_text(0, 2, 3, 13, 14), " Continue    ");
    EXPECT_EQ(screen_text(0, 3, 3, 13, 11), " Quit Program");
    EXPECT_EQ(screen_text(0, 4, 3, 9, 11), " Re-start");
    EXPECT_EQ(screen_text(0, 5, 3, 13, 14), "\x18\x19 to select ");
    EXPECT_EQ(screen_text(0, 7, 1, 17, 11), "\xc8" + std::string(15, '\xcd') + "\xbc");
}

TEST_F(ExitMenuTest, ClosingRestoresThePageOnView) {
    for (int16_t page : {0, 1}) {
        paint_pattern(5, 11, 1);
        visualPage = page;
        std::memcpy(before, graphics.pages, sizeof before);
        // Three steps down the three lines wrap back to Continue, so Enter closes the menu. On
        // either of the other lines it would end the test program.
        queue({keyDown, keyDown, keyDown, keyEnter});
        exit_menu();
        // The whole of both pages is compared, since this menu, unlike the agent menu, has nothing
        // on the page to rewrite.
        EXPECT_EQ(std::memcmp(before, graphics.pages, sizeof before), 0) << page;
    }
}

// ---- clock menu ---------------------------------------------------------------------------

using ClockMenuTest = MenusTest;
using ClockMenuDeathTest = MenusTest;

// The line under the bar becomes the speed on Enter, Esc and the help keys alike, so Esc does not
// undo a movement of the bar. From speed 0, Down and Esc leave speed 1.
TEST_F(ClockMenuTest, TheHighlightedLineIsTakenWhateverEndsTheLoop) {
    struct Case {
        const char* what;
        int startSpeed;
        Keys words;
        int speed;
        bool help;
    };
    const Case cases[] = {
        {"enter on real time", 0, {keyEnter}, 0, false},
        {"down and esc", 0, {keyDown, keyEsc}, 1, false},
        {"up wraps to the fastest", 0, {keyUp, keyEnter}, 2, false},
        {"the bar starts on the current speed", 2, {keyEnter}, 2, false},
        {"down from the fastest wraps to real time", 2, {keyDown, keyEnter}, 0, false},
        {"F1 on X10 selects it and asks for help", 0, {keyDown, keyF1}, 1, true},
        {"h on the current speed", 1, {'h'}, 1, true},
    };
    for (const Case& c : cases) {
        // The marks and clockSpeed hold the same choice in two forms and must agree when the menu
        // opens: one mark set, at the index of the speed. The check after the menu asks for the
        // same agreement.
        for (int i = 0; i < 3; ++i)
            clockSpeedMarks[i] = i == c.startSpeed ? 1 : 0;
        clockSpeed = static_cast<uint8_t>(c.startSpeed);
        activeMenuKey = menuKeyClock;
        queue(c.words);
        clock_menu();
        EXPECT_EQ(clockSpeed, c.speed) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(clockSpeedMarks[i], i == c.speed ? 1 : 0) << c.what;
        expect_hand_over(c.help, 't', c.what);
    }
}

TEST_F(ClockMenuDeathTest, FastestLineFollowsTheMachineAndTheMarkIsYellow) {
    struct Case {
        int16_t fast;
        const char* line;
        int factor;
    };
    const Case cases[] = {{0, "  Time X20", 20}, {1, "  Time X60", 60}};
    for (const Case& c : cases) {
        paint_pattern(5, 11, 1);
        fastMachine = c.fast;
        run_until_key_wait(clock_menu);
        EXPECT_EQ(screen_text(0, 1, 52, 18, 10), "Select clock speed");
        // The mark stands under the bar on the current speed, the other lines blank there.
        EXPECT_EQ(bar_text(0, 2, 52, 1, 14), "\xfb");
        EXPECT_EQ(bar_text(0, 2, 53, 10, 11), " Real time");
        EXPECT_EQ(screen_text(0, 3, 52, 10, 11), "  Time X10");
        EXPECT_EQ(screen_text(0, 4, 52, 10, 11), c.line);

        // The keys go in after the child has ended, for a second run in this process. The bar
        // starts on speed 0, so Up wraps to the fastest line, whose factor depends on fastMachine.
        queue({keyUp, keyEnter});
        clock_menu();
        EXPECT_EQ(clockSpeed, 2);
        EXPECT_EQ(speed_factor(), c.factor);
        // The speed was just set to 2 in this process. The next case expects the menu to open with
        // the bar and the mark on real time again.
        menus_reset();
        clockSpeed = 0;
    }
}

TEST_F(ClockMenuTest, ClosingRestoresThePageOnView) {
    for (int16_t page : {0, 1}) {
        paint_pattern(5, 11, 1);
        visualPage = page;
        std::memcpy(before, graphics.pages, sizeof before);
        // The second pass starts from the speed the first one chose. That does not matter here,
        // because only the pixels are compared.
        queue({keyDown, keyEnter});
        clock_menu();
        EXPECT_EQ(std::memcmp(before, graphics.pages, sizeof before), 0) << page;
    }
}

// ---- organ menu ---------------------------------------------------------------------------

using OrganMenuTest = MenusTest;
using OrganMenuDeathTest = MenusTest;

// One digit for each organ in the order of the menu lines, arterial, brain, muscle, fat, so "0110"
// means that brain and muscle are shown.
std::string organs_text() {
    std::string text;
    for (uint8_t shown : organShown)
        text += static_cast<char>('0' + shown);
    return text;
}

// Lines: 1 Continue, 2 Arterial, 3 Brain, 4 Muscle, 5 Fat.
TEST_F(OrganMenuTest, OrganLinesToggleAndContinueCloses) {
    struct Case {
        const char* what;
        const char* start;
        Keys words;
        const char* end;
        bool help;
    };
    // Esc and help act like Enter on an organ line and leave the menu open with the bar in place.
    // In the Esc case the bar is on Brain, 0110 becomes 0010, and two steps up reach Continue.
    // Help is handed on only from Continue.
    const Case cases[] = {
        {"all four switched off",
         "1111",
         {keyDown, keyEnter, keyDown, keyEnter, keyDown, keyEnter, keyDown, keyEnter, keyDown,
          keyEnter},
         "0000",
         false},
        {"arterial and fat on",
         "0110",
         {keyDown, keyEnter, keyUp, keyUp, keyEnter, keyDown, keyEnter},
         "1111",
         false},
        {"twice on one line",
         "0110",
         {keyDown, keyEnter, keyEnter, keyUp, keyEnter},
         "0110",
         false},
        {"esc on an organ line flips it",
         "0110",
         {keyDown, keyDown, keyEsc, keyUp, keyUp, keyEnter},
         "0010",
         false},
        {"help on an organ line flips it and is dropped",
         "0110",
         {keyDown, 'h', keyUp, keyEnter},
         "1110",
         false},
        {"help on continue closes and hands on", "0110", {keyF1}, "0110", true},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i)
            organShown[i] = static_cast<uint8_t>(c.start[i] - '0');
        activeMenuKey = menuKeyOrgans;
        queue(c.words);
        organ_menu();
        EXPECT_EQ(organs_text(), c.end) << c.what;
        expect_hand_over(c.help, 'o', c.what);
    }
}

TEST_F(OrganMenuDeathTest, ListLiesOverTheLegendWithYellowMarks) {
    organShown[0] = 0;
    organShown[3] = 0;
    // The menu has to open on the page on view, so the checks read page 1. Arterial and Fat,
    // switched off above, must have a blank where the other two have their marks.
    visualPage = 1;
    run_until_key_wait(organ_menu);
    EXPECT_EQ(screen_text(1, 1, 62, 15, 10), "Select organ(s)");
    EXPECT_EQ(bar_text(1, 2, 62, 15, 14), "  Continue     ");
    EXPECT_EQ(screen_text(1, 3, 62, 10, 11), "  Arterial");
    EXPECT_EQ(screen_text(1, 4, 62, 1, 14), "\x04");
    EXPECT_EQ(screen_text(1, 4, 63, 6, 11), " Brain");
    EXPECT_EQ(screen_text(1, 5, 62, 1, 14), "\x05");
    EXPECT_EQ(screen_text(1, 6, 62, 5, 11), "  Fat");
    EXPECT_EQ(screen_text(1, 9, 60, 19, 11), "\xc8" + std::string(17, '\xcd') + "\xbc");
}

TEST_F(OrganMenuTest, ClosingRestoresThePageAndRedrawsTheMarksInYellow) {
    visualPage = 1;
    set_active_page(1);
    organShown[0] = 0;
    organShown[3] = 0;
    std::memcpy(before, graphics.pages, sizeof before);
    queue({keyDown, keyDown, keyEnter, keyDown, keyDown, keyDown, keyEnter});
    organ_menu();
    EXPECT_EQ(organs_text(), "0010");
    EXPECT_EQ(screen_text(1, 3, 62, 1, 14), " ");
    EXPECT_EQ(screen_text(1, 4, 62, 1, 14), " ");
    EXPECT_EQ(screen_text(1, 5, 62, 1, 14), "\x05");
    EXPECT_EQ(screen_text(1, 6, 62, 1, 14), " ");
    // Everything else as before: blank the mark cells in both copies and compare.
    for (int row = 3; row <= 6; ++row)
        for (int y = 14 * (row - 1); y < 14 * row; ++y)
            for (int x = 488; x < 496; ++x)
                before[1][y][x] = graphics.pages[1][y][x];
    EXPECT_EQ(std::memcmp(before, graphics.pages, sizeof before), 0);
}

} // namespace
