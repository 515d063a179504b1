// The window's notice beside the picture: where it goes and how it wraps; and the window's state
// handed to the program that Re-start runs, which is read back strictly or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/common/margin_notice.h"
#include "hosts/sdl/window_state.h"

TEST(MarginNotice, WrapsAtSpacesThenAfterHyphensThenCuts) {
    struct Case {
        const char* message;
        int columns;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"saved vapora-003.png", 14, {"saved", "vapora-003.png"}},
        {"saved vapora-003.png", 29, {"saved vapora-003.png"}},
        {"picture not saved: disk full", 14, {"picture not", "saved: disk", "full"}},
        {"saved vapora-run-000.csv", 14, {"saved vapora-", "run-000.csv"}},
        {"  two  spaces ", 14, {"two spaces"}},
        {"abcdefghijklmnopqrst", 14, {"abcdefghijklmn", "opqrst"}},
        {"", 14, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lines, wrap_notice(c.message, c.columns)) << c.message;
}

TEST(MarginNotice, TakesTheLargestScaleThatFitsTheMargin) {
    int width = 0, height = 0;
    // 1920x1080: the bars left and right of 1440x1080.
    notice_margin(1920, 1080, 240, 0, 1440, 1080, width, height);
    EXPECT_EQ(240, width);
    EXPECT_EQ(1080, height);
    const MarginNotice wide = lay_out_notice(width, height, "saved vapora-003.png");
    EXPECT_EQ(2, wide.scale);
    EXPECT_EQ(8, wide.x);
    EXPECT_EQ(14, wide.columns);
    // A tall window: the band above the picture.
    notice_margin(800, 900, 0, 150, 800, 600, width, height);
    EXPECT_EQ(800, width);
    EXPECT_EQ(150, height);
    const MarginNotice band = lay_out_notice(width, height, "picture not saved: disk full");
    EXPECT_EQ(4, band.scale);
    EXPECT_EQ((std::vector<std::string>{"picture not saved: disk", "full"}), band.lines);
    // An exact 4:3 window has no margin: the title alone says it.
    notice_margin(1280, 960, 0, 0, 1280, 960, width, height);
    EXPECT_EQ(0, lay_out_notice(width, height, "saved vapora-003.png").scale);
}

TEST(WindowState, ReadsBackWhatItWritesAndNothingElse) {
    for (const WindowState& state : {WindowState{1280, 960, 320, 60, false},
                                     WindowState{800, 600, -8, -30, true}}) {
        WindowState read;
        ASSERT_TRUE(parse_window_state(window_state_text(state).c_str(), read));
        EXPECT_EQ(state.width, read.width);
        EXPECT_EQ(state.height, read.height);
        EXPECT_EQ(state.x, read.x);
        EXPECT_EQ(state.y, read.y);
        EXPECT_EQ(state.fullScreen, read.fullScreen);
    }
    for (const char* bad : {"", "1280x960", "1280x960+0", "1280x960+0+0 ", "1280x960+0+0 full",
                            "0x960+0+0", "-1280x960+0+0", "1280x960+0+0x", "99999x960+0+0",
                            "1280x960++0+0", "1280 x960+0+0", "1280x960+0+99999999999999999999",
                            "1280x960+0+0 full-screen;rm"}) {
        WindowState read{1, 2, 3, 4, false};
        EXPECT_FALSE(parse_window_state(bad, read)) << bad;
        EXPECT_EQ(1, read.width) << bad;
    }
    WindowState read;
    EXPECT_FALSE(parse_window_state(nullptr, read));
}
