// The help viewer and the console text under it: CR, LF, wrap and scroll; the pages of a help
// file with their prompts, Esc at a prompt, long lines read in pieces, the rebuild of page 0 and
// the pushed-back menu key; and the format of the help text that ships with the program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "display/clock_readout.h"
#include "display/console_text.h"
#include "display/digits.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "display/plots.h"
#include "menus/key_values.h"
#include "menus/menus.h"
#include "model/agents.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "platform/platform.h"
#include "shell/keys.h"
#include "tests/support/key_words.h"
#include "tests/support/modal_screen.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/source_file.h"
#include "tests/support/test_host.h"

namespace {

constexpr int consoleColour = 15;

// A whole text row of page 0 in the console's colour, trailing blanks removed.
std::string console_row(int row) {
    std::string text = screen_text(0, row, 1, textColumns, consoleColour);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

int changed_pixels_besides_speed_label(const GraphicsState& before, int page) {
    int changed = 0;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const bool label = y < cellHeight && x >= cellWidth * 58 && x < cellWidth * 61;
            if (!label && before.pages[page][y][x] != graphics.pages[page][y][x]) ++changed;
        }
    return changed;
}

void start_console_page() {
    set_active_page(0);
    clear_screen(0);
    console_home();
}

class ConsoleText : public ::testing::Test {
  protected:
    void SetUp() override {
        graphics_reset();
        set_video_mode(16);
        start_console_page();
    }
};

struct ConsoleCase {
    const char* what;
    std::string text;
    std::vector<std::pair<int, std::string>> rows; // row, its text
};

TEST_F(ConsoleText, MovesAsATerminalDoes) {
    const std::string full(80, 'F');
    const ConsoleCase cases[] = {
        {"CR goes back to column 1", "abc\rX", {{1, "Xbc"}}},
        {"LF goes down and keeps the column", "ab\ncd", {{1, "ab"}, {2, "  cd"}}},
        {"CR LF starts the next row", "ab\r\ncd", {{1, "ab"}, {2, "cd"}}},
        {"the 81st character wraps", full + "w", {{1, full}, {2, "w"}}},
        {"a full row and CR LF leave no empty row", full + "\r\nnext", {{1, full}, {2, "next"}}},
        {"code page 437 glyphs", "\x11\xd9 \xfb", {{1, "\x11\xd9 \xfb"}}},
    };
    for (const ConsoleCase& c : cases) {
        SetUp();
        console_put_text(c.text.c_str());
        for (const auto& [row, text] : c.rows)
            EXPECT_EQ(text, console_row(row)) << c.what;
    }
}

TEST_F(ConsoleText, ScrollsThePageUpPastRow25) {
    set_colour(4);
    fill_rectangle(600, 0, 639, 13); // a mark on row 1 that must scroll away
    for (int i = 1; i <= 26; ++i) {
        char line[16] = {};
        std::snprintf(line, sizeof line, "line %d\r\n", i);
        console_put_text(line);
    }
    // 26 line feeds from row 1: two scrolls, row 25 is the empty row after the last line.
    EXPECT_EQ("line 3", console_row(1));
    EXPECT_EQ("line 26", console_row(24));
    EXPECT_EQ("", console_row(25));
    for (int y = 336; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            ASSERT_EQ(0, pixel_at(0, x, y));
    EXPECT_EQ(0, pixel_at(0, 600, 0));
    // A wrap on row 25 scrolls too.
    console_put_text((std::string(80, 'z') + "y").c_str());
    EXPECT_EQ(std::string(80, 'z'), console_row(24));
    EXPECT_EQ("y", console_row(25));
}

TEST_F(ConsoleText, StartsWhereTheTextPositionWasSetAndKeepsTheTextColour) {
    set_text_colour(11);
    set_text_position(25, 50);
    console_put_text("Prompt");
    EXPECT_EQ("Prompt", screen_text(0, 25, 50, 6, consoleColour));
    EXPECT_EQ(11, graphics.textColour);
    console_home();
    console_put_char('H');
    EXPECT_EQ("H", screen_text(0, 1, 1, 1, consoleColour));
}

// ---- the help viewer ------------------------------------------------------------------------

class HelpViewer : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_program_state();
        if (!digitImages) load_digit_images();
        char pattern[] = "/tmp/vapora-help-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        directory = pattern;
        ASSERT_NE(nullptr, getcwd(previousDirectory, sizeof previousDirectory));
        ASSERT_EQ(0, chdir(directory.c_str()));
        draw_pages();
        visualPage = 0;
        set_active_page(0);
        set_visual_page(0);
    }
    void TearDown() override {
        ASSERT_EQ(0, chdir(previousDirectory));
        std::remove((directory + "/vapora.txt").c_str());
        rmdir(directory.c_str());
    }
    void write_help(const std::string& bytes) {
        FILE* file = std::fopen("vapora.txt", "wb");
        ASSERT_NE(nullptr, file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    std::string directory;
    char previousDirectory[4096] = {};
};

const char* const twoPages = "one\r\ntwo\r\n\f\r\nthree\r\n\f\r\n";

TEST_F(HelpViewer, ShowsTheFirstPageOnBlueWithItsPrompt) {
    write_help(twoPages);
    visualPage = 1;
    set_visual_page(1);
    ASSERT_TRUE(screen_at_key_wait(help_viewer));
    EXPECT_EQ(0, graphics.visualPage);
    EXPECT_EQ(0, graphics.activePage);
    EXPECT_EQ(backgroundBlue, graphics.background);
    EXPECT_EQ(" one", console_row(1));
    EXPECT_EQ(" two", console_row(2));
    for (int row = 3; row <= 24; ++row)
        EXPECT_EQ("", console_row(row)) << row;
    EXPECT_EQ("Press \x11\xd9 to continue", screen_text(0, 25, 50, 20, consoleColour));
    EXPECT_EQ(std::string(49, ' '), screen_text(0, 25, 1, 49, consoleColour));
}

TEST_F(HelpViewer, EnterTurnsToTheNextPage) {
    write_help(twoPages);
    test_host_key('x'); // ignored at the prompt
    test_host_key(keyF1);
    test_host_key(keyEnter);
    ASSERT_TRUE(screen_at_key_wait(help_viewer));
    EXPECT_EQ(" three", console_row(1));
    EXPECT_EQ("", console_row(2));
    EXPECT_EQ("Press \x11\xd9 to continue", screen_text(0, 25, 50, 20, consoleColour));
}

TEST_F(HelpViewer, PagesEndAtTheLastFormFeedAndTheMenuComesBack) {
    write_help(twoPages);
    activeMenuKey = menuKeyPatient;
    test_host_key(keyEnter);
    test_host_key(keyEnter); // the prompt of the last page, shown once
    help_viewer();
    EXPECT_EQ(0, keyboard_ring_count());
    EXPECT_EQ(32, activeMenuKey);
    ASSERT_TRUE(console_key_waiting());
    EXPECT_EQ('p', console_read_byte());
    EXPECT_EQ(backgroundBlack, graphics.background);
}

TEST_F(HelpViewer, EscAtAPromptEndsAtOnce) {
    write_help(twoPages);
    test_host_key(keyEsc);
    test_host_key('z');
    help_viewer(); // a second prompt would wait for a key and end the test process
    EXPECT_EQ(' ', console_read_byte());
    EXPECT_EQ('z', console_read_byte());
}

TEST_F(HelpViewer, TextWithoutFormFeedGoesStraightBackToPageZero) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "a line of help\r\n";
    write_help(text);
    const GraphicsState before = graphics;
    help_viewer(); // no prompt: no key is read
    EXPECT_EQ(0, std::memcmp(before.pages, graphics.pages, sizeof before.pages));
    EXPECT_EQ(backgroundBlack, graphics.background);
    EXPECT_EQ(' ', console_read_byte());
}

TEST_F(HelpViewer, LongLinesAreReadInPiecesOf80) {
    const std::string eighty(80, 'A');
    write_help(eighty + "\r\n" + eighty + "BBBBB\r\nnext\r\n\f\r\n");
    ASSERT_TRUE(screen_at_key_wait(help_viewer));
    // Exactly 80: the 80 characters after their space, then the line end alone after its own.
    EXPECT_EQ(" " + std::string(79, 'A'), console_row(1));
    EXPECT_EQ("A", console_row(2));
    // 85: the second piece gets a space of its own.
    EXPECT_EQ(" " + std::string(79, 'A'), console_row(3));
    EXPECT_EQ("A BBBBB", console_row(4));
    EXPECT_EQ(" next", console_row(5));
}

// A help file that never ends, or a huge one, is read to 1 MiB and no further, taking the
// window's events all the while: a form feed past that point is never reached, so no prompt
// waits for a key.
TEST_F(HelpViewer, ReadsAtMostOneMebibyteTakingEventsMeanwhile) {
    std::string huge;
    const std::string line = std::string(78, 'x') + "\r\n";
    while (huge.size() < (1u << 20) + 4000)
        huge += line;
    huge += "\f\r\nbeyond the first mebibyte\r\n\f\r\n";
    const struct {
        const char* what;
        bool endless;
    } rows[] = {{"1 MiB and more, then form feeds", false},
                {"a link to an endless file of size 0", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::remove("vapora.txt");
        if (row.endless)
            ASSERT_EQ(0, symlink("/proc/self/pagemap", "vapora.txt"));
        else
            write_help(huge);
        testHost.eventPolls = 0;
        help_viewer(); // a prompt would wait for a key and end the test process
        EXPECT_EQ(backgroundBlack, graphics.background);
        EXPECT_GT(testHost.eventPolls, 1000);
        EXPECT_EQ(' ', console_read_byte());
    }
}

TEST_F(HelpViewer, ReadsTheFileInTheCurrentDirectoryFirst) {
    write_help("from here\r\n\f\r\n");
    ASSERT_TRUE(screen_at_key_wait(help_viewer));
    EXPECT_EQ(" from here", console_row(1));
}

TEST_F(HelpViewer, MissingFileTouchesNoPage) {
    // The build puts a help text beside the executable, where the lookup would find it.
    dos_use_data_fallbacks(false);
    activeMenuKey = menuKeyClock;
    clockSpeed = 1;
    visualPage = 1;
    set_visual_page(1);
    const GraphicsState before = graphics;
    help_viewer();
    EXPECT_EQ('t', console_read_byte());
    EXPECT_EQ(32, activeMenuKey);
    EXPECT_EQ(1, graphics.visualPage);
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ("X10", screen_text(page, 1, 59, 3, speedLabelColour)) << page;
        EXPECT_EQ(0, changed_pixels_besides_speed_label(before, page)) << page;
    }
    dos_use_data_fallbacks(true);
}

TEST_F(HelpViewer, RebuildsPageZeroAndReturnsToThePageOnView) {
    write_help("page\r\n\f\r\n");
    clockSpeed = 1;
    visualPage = 1;
    set_visual_page(1);
    const GraphicsState before = graphics;
    test_host_key(keyEnter);
    help_viewer();
    EXPECT_EQ(1, graphics.visualPage);
    EXPECT_EQ(backgroundBlack, graphics.background);
    // Both pages as they were, apart from the speed label written on row 1 of each.
    for (int page = 0; page < 2; ++page) {
        EXPECT_EQ("X10", screen_text(page, 1, 59, 3, speedLabelColour)) << page;
        EXPECT_EQ(0, changed_pixels_besides_speed_label(before, page)) << page;
    }
}

TEST_F(HelpViewer, RebuildWhileRunningRedrawsTheBars) {
    write_help("page\r\n\f\r\n");
    displayedAgents.entries[0] = DisplayedEntry{1, 0};
    displayedAgents.displayedCount = 1;
    draw_agent_line();
    compute_mac_scales();
    simulationRunning = 1;
    uptake.inspired[0] = 0.0115f;  // 1 MAC of Isoflurane
    uptake.alveolar[0] = 0.00575f; // half a MAC
    uptake.fat[0] = 0.0023f;       // a fifth
    set_active_page(0);
    set_text_position(3, 22);
    output_text("50.0%"); // a column readout the viewer erases
    test_host_key(keyEnter);
    help_viewer();
    // Inspired bar from x 48 up to 1 MAC (y 265), alveolar to y 290, fat to y 305.
    EXPECT_EQ(agentColour[1], pixel_at(0, 50, 266));
    EXPECT_EQ(0, pixel_at(0, 50, 264));
    EXPECT_EQ(agentColour[1], pixel_at(0, 190, 291));
    EXPECT_EQ(0, pixel_at(0, 190, 289));
    EXPECT_EQ(agentColour[1], pixel_at(0, 540, 306));
    EXPECT_EQ(0, pixel_at(0, 540, 304));
    // Row 3 from column 11 to 70 is blank below the frame line, "MAC" and the readouts too.
    for (int y = 29; y < 42; ++y)
        for (int x = cellWidth * 10; x < cellWidth * 70; ++x)
            ASSERT_EQ(0, pixel_at(0, x, y)) << x;
    for (int x = 0; x <= 620; ++x)
        ASSERT_EQ(frameColour, pixel_at(0, x, 28)) << x;
    EXPECT_EQ("Isoflurane", screen_text(0, 2, 1, 10, agentColour[1]));
    EXPECT_EQ("Isoflurane", screen_text(1, 2, 1, 10, agentColour[1]));
}

// ---- the help text that ships with the program ------------------------------------------------

std::string shipped_help_text() {
    return source_file("data/vapora.txt");
}

// The file's lines without their CR LF, and the pages they make.
std::vector<std::vector<std::string>> help_pages(const std::string& bytes) {
    std::vector<std::vector<std::string>> pages(1);
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        const std::string line =
            bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? bytes.size() : end + 2;
        if (!line.empty() && line[0] == '\f') {
            EXPECT_EQ("\f", line) << "a form-feed line holds nothing else";
            pages.emplace_back();
        } else {
            pages.back().push_back(line);
        }
    }
    return pages;
}

TEST(HelpText, KeepsTheFileFormat) {
    const std::string bytes = shipped_help_text();
    ASSERT_GT(bytes.size(), 1000u);
    // Every line ends in CR LF; no lone CR or LF.
    for (size_t i = 0; i < bytes.size(); ++i) {
        const bool crOfCrLf = i + 1 < bytes.size() && bytes[i + 1] == '\n';
        const bool lfOfCrLf = i > 0 && bytes[i - 1] == '\r';
        ASSERT_TRUE(bytes[i] != '\r' || crOfCrLf) << "a CR without LF at byte " << i;
        ASSERT_TRUE(bytes[i] != '\n' || lfOfCrLf) << "an LF without CR at byte " << i;
    }
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ("\r\n", bytes.substr(bytes.size() - 2)) << "the last line ends in CR LF";
    // The last line is a form-feed line, so the last page waits for its prompt.
    const size_t lastLine = bytes.rfind("\r\n", bytes.size() - 3);
    const size_t lastStart = lastLine == std::string::npos ? 0 : lastLine + 2;
    EXPECT_EQ('\f', bytes[lastStart]);

    const std::vector<std::vector<std::string>> pages = help_pages(bytes);
    // Splitting at form-feed lines leaves an empty remainder after the last one.
    ASSERT_GE(pages.size(), 2u);
    EXPECT_TRUE(pages.back().empty());
    for (size_t p = 0; p + 1 < pages.size(); ++p) {
        EXPECT_LE(pages[p].size(), 24u) << "page " << p + 1;
        EXPECT_FALSE(pages[p].empty()) << "page " << p + 1;
        for (const std::string& line : pages[p]) {
            // One read takes at most 80 bytes: a 79-character line and its CR fill it, and the
            // LF read alone would push the next line one column in. So 78 at most.
            EXPECT_LE(line.size(), 78u) << "page " << p + 1 << ": " << line;
            for (char c : line)
                EXPECT_GE(static_cast<uint8_t>(c), 0x20) << "page " << p + 1 << ": " << line;
        }
    }
}

TEST(HelpText, EveryPageShowsUncutOnTheConsole) {
    const std::vector<std::vector<std::string>> pages = help_pages(shipped_help_text());
    ASSERT_GE(pages.size(), 2u);
    graphics_reset();
    set_video_mode(16);
    for (size_t p = 0; p + 1 < pages.size(); ++p) {
        // As the viewer writes a page: a space, then the line and its line end.
        start_console_page();
        for (const std::string& line : pages[p]) {
            console_put_char(' ');
            console_put_text((line + "\r\n").c_str());
        }
        for (size_t i = 0; i < pages[p].size(); ++i) {
            std::string expected = " " + pages[p][i];
            while (!expected.empty() && expected.back() == ' ')
                expected.pop_back();
            EXPECT_EQ(expected, console_row(static_cast<int>(i) + 1)) << "page " << p + 1;
        }
        for (int row = static_cast<int>(pages[p].size()) + 1; row <= textRows; ++row)
            EXPECT_EQ("", console_row(row)) << "page " << p + 1 << " row " << row;
    }
}

// Exercise 8 lists the keys that define sevoflurane and desflurane in the user agent editor,
// field by field ("Down, then Right 90 times   MAC   1.15 ->  2.05"). A scenario types each
// agent's keys; it must type exactly what the help says, and its parameters viewer must show
// exactly the values the help promises.
TEST(HelpText, UserAgentKeysOfExercise8AreTheScenariosKeys) {
    const std::vector<std::vector<std::string>> pages = help_pages(shipped_help_text());
    const struct {
        const char* agent;
        const char* scenario;
    } cases[] = {{"sevoflurane", "dialogs_user_agent_sevoflurane"},
                 {"desflurane", "dialogs_user_agent_desflurane"}};
    const std::regex fieldLine(
        R"(^ +Down, then (Right|Left) ([0-9]+) times +([a-zA-Z /]+?) +[0-9.]+ -> +([0-9.]+)$)");
    const std::regex nameLine(R"(press Enter, type ([A-Z][a-z]+) and press Enter)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agent);
        const std::vector<std::string>* page = nullptr;
        for (const std::vector<std::string>& p : pages)
            if (!p.empty() && p[0].find(c.agent) != std::string::npos) page = &p;
        ASSERT_NE(nullptr, page) << "no page headed with the agent's name";

        std::vector<std::string> helpKeys;
        std::vector<std::pair<std::string, std::string>> values;
        for (const std::string& line : *page) {
            std::smatch m;
            if (std::regex_match(line, m, fieldLine)) {
                const std::string direction = m[1] == "Right" ? "right" : "left";
                helpKeys.push_back("key down");
                helpKeys.push_back("key " + direction + " " + m[2].str());
                values.emplace_back(m[3], m[4]);
            } else if (std::regex_search(line, m, nameLine)) {
                helpKeys.push_back("key enter");
                helpKeys.push_back("type " + m[1].str());
                helpKeys.push_back("key enter");
            }
        }
        ASSERT_EQ(13u, helpKeys.size()) << "five fields and a name";

        // The scenario's editor keys: after opening the editor (key up, key enter) up to the name.
        const std::string script = source_file(std::string("tests/scenarios/") + c.scenario + ".script");
        std::vector<std::string> scenarioKeys;
        size_t start = 0;
        int opening = 2;
        while (start < script.size() && scenarioKeys.size() < helpKeys.size()) {
            const size_t end = script.find('\n', start);
            std::string line = script.substr(start, end == std::string::npos ? end : end - start);
            start = end == std::string::npos ? script.size() : end + 1;
            const size_t comment = line.find('#');
            if (comment != std::string::npos) line = line.substr(0, comment);
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            if (line.empty()) continue;
            if (opening > 0) {
                --opening;
                continue;
            }
            if (line == "key down 1") line = "key down";
            scenarioKeys.push_back(line);
        }
        EXPECT_EQ(helpKeys, scenarioKeys);

        const std::string expected = source_file(std::string("tests/scenarios/") + c.scenario + ".expected");
        for (const auto& [label, value] : values) {
            const std::regex shown(label + " +" + std::regex_replace(value, std::regex(R"(\.)"), R"(\.)") + " ");
            EXPECT_TRUE(std::regex_search(expected, shown)) << label << " " << value;
        }
    }
}

} // namespace
