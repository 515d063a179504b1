// The window's start size on displays of many sizes: 4:3 in steps of 160x120, the width within
// the usable width, 48 pixels of the height left for a title bar and a panel, never below
// 640x480.
#include "hosts/common/window_size.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSize, LargestStepThatFitsTheDisplay) {
    struct Case {
        int usableWidth, usableHeight, width, height;
    };
    const Case cases[] = {
        {1024, 768, 960, 720},    {1280, 1024, 1280, 960}, {1920, 1080, 1280, 960},
        {1920, 1200, 1440, 1080}, {1920, 1032, 1280, 960}, {1366, 768, 960, 720},
        {2560, 1440, 1760, 1320}, {800, 600, 640, 480},    {640, 480, 640, 480},
        {0, 0, 640, 480},         {1008, 768, 960, 720},   {1024, 767, 800, 600},
    };
    for (const Case& c : cases) {
        const WindowSize size = start_window_size(c.usableWidth, c.usableHeight);
        EXPECT_EQ(size.width, c.width) << c.usableWidth << "x" << c.usableHeight;
        EXPECT_EQ(size.height, c.height) << c.usableWidth << "x" << c.usableHeight;
    }
}

} // namespace
