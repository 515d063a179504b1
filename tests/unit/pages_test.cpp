// The two pages' fixed content and the axis numbers: digit images from the digit file, the
// time axis for growing runs, the texts at their cells, the agent line, and the digit file's
// failures.
#include "display/pages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "display/digits.h"
#include "display/font.h"
#include "display/graphics.h"
#include "display/plots.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "platform/platform.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_host.h"

namespace {

// The digit file as the build wrote it, read here independently of the program.
const std::vector<uint8_t>& file_bytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> data;
        if (FILE* file = std::fopen("test.tst", "rb")) {
            int c = 0;
            while ((c = std::fgetc(file)) != EOF)
                data.push_back(static_cast<uint8_t>(c));
            std::fclose(file);
        }
        return data;
    }();
    return bytes;
}

int image_pixel(const uint8_t* image, int x, int y) {
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane)
        if (image[4 + 4 * y + plane] & (0x80 >> x)) colour |= 1 << plane;
    return colour;
}

// Whether the pixels at (x, y) show the file's images of the digits of text, rows first to
// last - 1 of each cell.
bool digits_at(int page, int x, int y, const std::string& text, int first = 0, int last = 14) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* image = file_bytes().data() + 60 * (text[i] - '0');
        for (int r = first; r < last; ++r)
            for (int c = 0; c < 8; ++c)
                if (pixel_at(page, x + 8 * static_cast<int>(i) + c, y + r) !=
                    image_pixel(image, c, r))
                    return false;
    }
    return true;
}

class PagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_program_state();
        if (!digitImages) load_digit_images();
        ASSERT_GE(file_bytes().size(), 600u);
    }
};

TEST_F(PagesTest, DigitImagesAreTenDistinctCells) {
    for (int d = 0; d < 10; ++d)
        for (int e = d + 1; e < 10; ++e)
            EXPECT_NE(0,
                      std::memcmp(file_bytes().data() + 60 * d, file_bytes().data() + 60 * e, 60))
                << d << " and " << e << " look alike, so offsets would go unchecked";
}

TEST_F(PagesTest, DrawNumberPutsEachDigitsImageFromItsOffset) {
    struct Case {
        int16_t x, y;
        uint16_t value;
        const char* text;
    };
    const Case cases[] = {
        {2, 108, 5, "5"},           {0, 0, 0, "0"},
        {100, 50, 550, "550"},      {300, 200, 1234, "1234"},
        {400, 300, 56789, "56789"}, {10, 20, 65535, "65535"},
    };
    for (const Case& c : cases) {
        set_active_page(0);
        set_colour(1); // a background that the images must replace, theirs included
        fill_rectangle(0, 0, 639, 349);
        draw_number(c.x, c.y, c.value);
        const int width = 8 * static_cast<int>(std::strlen(c.text));
        EXPECT_TRUE(digits_at(0, c.x, c.y, c.text)) << c.value;
        EXPECT_EQ(1, pixel_at(0, c.x + width, c.y)) << "nothing right of " << c.value;
        EXPECT_EQ(1, pixel_at(0, c.x, c.y + 14)) << "nothing below " << c.value;
        if (c.x > 0) {
            EXPECT_EQ(1, pixel_at(0, c.x - 1, c.y)) << c.value;
        }
    }
}

TEST_F(PagesTest, TimeAxisFollowsTheSampleIndex) {
    struct Case {
        int16_t index;
        uint16_t span;
    };
    for (const Case c : {Case{0, 60}, Case{59, 60}, Case{60, 120}, Case{599, 600}}) {
        sampleIndex = c.index;
        set_active_page(1);
        draw_trend_page_frame();
        EXPECT_EQ(c.span, trendSpan) << c.index;
        for (int j = 0; j < 12; ++j) {
            const int x = 20 + 50 * j;
            const std::string number = std::to_string(j * c.span / 12);
            // The tick, drawn after the number, ends on its top row; the last two pixel rows
            // of the numbers lie under "Minutes" on row 25.
            EXPECT_TRUE(digits_at(1, x - 8, 324, number, 1, 12)) << c.index << " tick " << j;
            EXPECT_EQ(15, pixel_at(1, x, 324)) << "tick " << j;
        }
        EXPECT_EQ(0, pixel_at(1, 620, 317)) << "the axis end carries no tick";
    }
}

TEST_F(PagesTest, StartUpPagesShowTheirTextsScalesAndLines) {
    init_screen();
    draw_pages();

    struct Text {
        int page, row, column;
        const char* text;
        int colour;
    };
    const Text texts[] = {
        {0, 1, 1, "E", 12},
        {0, 1, 2, "xit", 11},
        {0, 1, 8, "A", 12},
        {0, 1, 9, "gent", 11},
        {0, 1, 16, "P", 12},
        {0, 1, 17, "atient", 11},
        {0, 1, 26, "C", 12},
        {0, 1, 27, "hange display", 11},
        {0, 1, 44, "T", 12},
        {0, 1, 45, "ime", 11},
        {0, 1, 69, "F1 = H", 12},
        {0, 1, 75, "elp", 11},
        {1, 1, 1, "E", 12},
        {1, 1, 69, "F1 = H", 12},
        {1, 1, 75, "elp", 11},
        {0, 24, 4, "Inspired", 15},
        {0, 24, 23, "Alveolar", 15},
        {0, 24, 34, "Venous", 15},
        {0, 24, 45, "Brain", 15},
        {0, 24, 56, "Muscle", 15},
        {0, 24, 67, "Fat", 15},
        {1, 2, 62, "O", 12},
        {1, 2, 63, "rgans displayed", 11},
        {1, 3, 62, "  Arterial", 11},
        {1, 4, 62, "\x04 Brain", 11},
        {1, 5, 62, "\x05 Muscle", 11},
        {1, 6, 62, "  Fat", 11},
        {1, 3, 1, "Inspired", 15},
        {1, 6, 30, "ORGAN SATURATION", 15},
        {1, 7, 1, "MAC", 15},
        {1, 25, 67, "Minutes", 15},
    };
    for (const Text& t : texts)
        EXPECT_TRUE(text_at(t.page, t.row, t.column, t.text, t.colour))
            << "page " << t.page << " row " << t.row << " column " << t.column << ": " << t.text;

    // "MAC" of the bar page: its cells covered the header's upper edge, which was drawn after.
    for (int c = 0; c < 24; ++c)
        EXPECT_EQ(15, pixel_at(0, 136 + c, 28));
    EXPECT_EQ(organShown[0], 0);
    EXPECT_EQ(organShown[1], 1);
    EXPECT_EQ(organShown[2], 1);
    EXPECT_EQ(organShown[3], 0);

    for (int k = 1; k <= 5; ++k) {
        const std::string digit(1, static_cast<char>('0' + k));
        EXPECT_TRUE(digits_at(0, 141, 315 - 50 * k - 7, digit)) << "bar page " << k;
        EXPECT_TRUE(digits_at(1, 2, 315 - 40 * k - 7, digit)) << "trend page " << k;
        EXPECT_EQ(15, pixel_at(0, 149, 315 - 50 * k));
        EXPECT_EQ(15, pixel_at(1, 16, 315 - 40 * k));
    }
    // Frame edges and separators of the bar page. The agent line's 59 cells, drawn after the
    // frame, cover the tops of the lines left of x = 472.
    for (const int x : {0, 129, 130, 620, 621}) {
        EXPECT_EQ(x < 472 ? 0 : 15, pixel_at(0, x, 24)) << x;
        EXPECT_EQ(15, pixel_at(0, x, 28)) << x;
        EXPECT_EQ(15, pixel_at(0, x, 343)) << x;
    }
    EXPECT_EQ(15, pixel_at(0, 152, 45));
    for (const int y : {265, 215, 165, 115, 65}) {
        int lit = 0;
        for (int x = 155; x < 171; ++x) {
            lit += pixel_at(0, x, y) == 15;
            EXPECT_EQ(pixel_at(0, x, y), pixel_at(0, x + 4, y)) << "dotted, every 4th pixel";
        }
        EXPECT_EQ(4, lit) << y;
    }
    // Start-up clears the columns again after drawing the grid, which stays between them.
    clear_bar_columns();
    int litInColumn = 0, litBetween = 0;
    for (int x = 183; x <= 213; ++x)
        litInColumn += pixel_at(0, x, 265) != 0;
    for (int x = 214; x <= 270; ++x)
        litBetween += pixel_at(0, x, 265) == 15;
    EXPECT_EQ(0, litInColumn);
    EXPECT_GT(litBetween, 10);
    // The trend page's axes.
    EXPECT_EQ(15, pixel_at(1, 10, 112));
    EXPECT_EQ(15, pixel_at(1, 10, 316));
    EXPECT_EQ(15, pixel_at(1, 620, 316));
    EXPECT_EQ(0, pixel_at(1, 10, 111));
}

TEST_F(PagesTest, OrganMarkImagesHoldAllFourGlyphs) {
    init_screen();
    draw_pages();
    for (int i = 0; i < 4; ++i) {
        const uint8_t* glyph = font_glyph(organMarkGlyphs[i]);
        EXPECT_EQ(8, organMarkImages[i][0] | organMarkImages[i][1] << 8);
        EXPECT_EQ(14, organMarkImages[i][2] | organMarkImages[i][3] << 8);
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 8; ++c)
                EXPECT_EQ((glyph[r] & (0x80 >> c)) ? 15 : 0, image_pixel(organMarkImages[i], c, r))
                    << "mark " << i;
    }
}

TEST_F(PagesTest, OrganMarksFollowTheFlagsInTheCallersColour) {
    organShown[0] = organShown[1] = organShown[2] = organShown[3] = 0;
    set_active_page(1);
    draw_organ_legend();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(text_at(1, 3 + i, 62, " ", 11));
    EXPECT_TRUE(text_at(1, 6, 64, "Fat", 11));
    organShown[3] = 1;
    set_text_colour(14);
    draw_organ_marks();
    EXPECT_TRUE(text_at(1, 6, 62, "\x06", 14));
}

TEST_F(PagesTest, AgentLineNamesTheDisplayedEntriesOnBothPages) {
    displayedAgents.entries[0] = {2, 1};
    displayedAgents.entries[1] = {1, 0};
    displayedAgents.displayedCount = 2;
    for (int page = 0; page <= 1; ++page) {
        set_active_page(page);
        set_text_position(2, 1);
        output_text("old text that must go, more than the names cover");
    }
    visualPage = 1;
    draw_agent_line();
    for (int page = 0; page <= 1; ++page) {
        EXPECT_TRUE(text_at(page, 2, 1, "Halothane+ ", 12)) << page;
        EXPECT_TRUE(text_at(page, 2, 12, "Isoflurane ", 13)) << page;
        EXPECT_TRUE(text_at(page, 2, 23, std::string(37, ' '), 0)) << page;
    }
    EXPECT_EQ(1, graphics.activePage);
    EXPECT_EQ(11, graphics.textColour);

    // A gap ends the line: only the first entry is named.
    displayedAgents.entries[1] = {};
    displayedAgents.entries[2] = {3, 0};
    draw_agent_line();
    EXPECT_TRUE(text_at(0, 2, 1, "Halothane+ ", 12));
    EXPECT_TRUE(text_at(0, 2, 12, std::string(48, ' '), 0));
}

TEST_F(PagesTest, VisualPageTogglesWithoutTouchingTheActivePage) {
    set_active_page(0);
    toggle_visual_page();
    EXPECT_EQ(1, visualPage);
    EXPECT_EQ(1, graphics.visualPage);
    toggle_visual_page();
    EXPECT_EQ(0, graphics.visualPage);
    EXPECT_EQ(0, graphics.activePage);
}

// ---- the digit file's failures ----------------------------------------------------------------

class DigitFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vapora-digits-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        directory = pattern;
    }
    void TearDown() override {
        std::remove((directory + "/test.tst").c_str());
        rmdir(directory.c_str());
    }
    // A digit file of this many bytes in the test's directory, starting with the real images.
    void write_file(size_t bytes) {
        std::vector<uint8_t> data(bytes, 0);
        for (size_t i = 0; i < bytes && i < file_bytes().size(); ++i)
            data[i] = file_bytes()[i];
        FILE* file = std::fopen((directory + "/test.tst").c_str(), "wb");
        ASSERT_NE(nullptr, file);
        if (bytes) {
            ASSERT_EQ(bytes, std::fwrite(data.data(), 1, bytes, file));
        }
        std::fclose(file);
    }
    // Loads the digit images with the test's directory as the current one.
    void load_here() {
        digitImages = nullptr;
        digitScratch = nullptr;
        if (chdir(directory.c_str()) != 0) std::_Exit(98);
        load_digit_images();
    }
    std::string directory;
};
using DigitFileDeathTest = DigitFileTest;

TEST_F(DigitFileDeathTest, FilesThatCannotSupplyTheTenImagesEndWith254) {
    ASSERT_GE(file_bytes().size(), 600u);
    // 65,536 bytes: the low 16 bits of the length are 0.
    for (const size_t bytes : {size_t{0}, size_t{599}, size_t{65536}, size_t{65536 + 599}}) {
        write_file(bytes);
        EXPECT_EXIT(load_here(), ::testing::ExitedWithCode(254), "") << bytes << " bytes";
    }
}

TEST_F(DigitFileDeathTest, MissingFileEndsWith254) {
    // test.tst itself would be found next to the executable, so a name that exists nowhere
    // takes the same road.
    EXPECT_EXIT(read_whole_file("absent.tst", digitFileBytes), ::testing::ExitedWithCode(254), "");
}

TEST_F(DigitFileDeathTest, AllocationFailuresEndWithTheirCodes) {
    write_file(600);
    EXPECT_EXIT((dos_fail_allocation(1), load_here()), ::testing::ExitedWithCode(254), "");
    EXPECT_EXIT((dos_fail_allocation(2), load_here()), ::testing::ExitedWithCode(255), "");
}

// A file longer than the limit passes the length checks by its whole length, and its first
// 64 KiB are kept.
TEST_F(DigitFileTest, LongFileKeepsItsFirst64KiB) {
    const size_t bytes = 65536 + 600;
    write_file(bytes);
    char previous[4096] = {};
    ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
    uint8_t* const savedImages = digitImages;
    const uint32_t savedBytes = digitImagesBytes;
    uint8_t* const savedScratch = digitScratch;
    load_here();
    ASSERT_EQ(0, chdir(previous));
    EXPECT_EQ(readFileLimitBytes, digitImagesBytes);
    ASSERT_NE(nullptr, digitImages);
    EXPECT_EQ(0, std::memcmp(digitImages, file_bytes().data(), 600));
    EXPECT_EQ(0, digitImages[readFileLimitBytes - 1]);
    dos_free(digitImages);
    dos_free(digitScratch);
    digitImages = savedImages;
    digitImagesBytes = savedBytes;
    digitScratch = savedScratch;
}

} // namespace
