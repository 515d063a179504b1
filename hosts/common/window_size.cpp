/*
 * Counts the whole 160x120 steps that fit each way and keeps the smaller count, but at least 4, so
 * 0 x 0 gives 640x480.
 */
#include "hosts/common/window_size.h"

#include <algorithm>

WindowSize start_window_size(int usableWidth, int usableHeight) {
    const int steps = std::min(usableWidth / windowStepWidth,
                               (usableHeight - titleBarRoom) / windowStepHeight);
    const int least = 640 / windowStepWidth;
    const int chosen = std::max(steps, least);
    return WindowSize{chosen * windowStepWidth, chosen * windowStepHeight};
}
