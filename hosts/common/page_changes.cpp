/*
 * Compares the page with the host's record of what it last showed and reports the differing rows
 * as bands. The record is brought up to date during the comparison, so a band is reported once and
 * the caller must draw every band it gets.
 */
#include "hosts/common/page_changes.h"

#include <algorithm>
#include <cstring>

int find_page_changes(const uint8_t (*page)[screenWidth], uint8_t (*shown)[screenWidth],
                      bool whole, PageChange* changes) {
    if (whole) {
        std::memcpy(shown, page, sizeof(uint8_t[screenHeight][screenWidth]));
        changes[0] = PageChange{0, 0, screenWidth, screenHeight};
        return 1;
    }
    int count = 0;
    int y = 0;
    while (y < screenHeight) {
        if (std::memcmp(shown[y], page[y], screenWidth) == 0) {
            ++y;
            continue;
        }
        const bool lastBand = count == maxPageChanges - 1;
        PageChange& change = changes[count++];
        // Starts inside out, so the first changed row sets both column bounds.
        change = PageChange{screenWidth, y, 0, y};
        for (; y < screenHeight; ++y) {
            if (std::memcmp(shown[y], page[y], screenWidth) == 0) {
                // The last band runs on over equal rows, but y2 moves only at changed ones.
                if (lastBand) continue;
                break;
            }
            int first = 0, last = screenWidth - 1;
            while (shown[y][first] == page[y][first])
                ++first;
            while (shown[y][last] == page[y][last])
                --last;
            change.x1 = std::min(change.x1, first);
            change.x2 = std::max(change.x2, last + 1);
            std::memcpy(shown[y] + first, page[y] + first, static_cast<size_t>(last + 1 - first));
            change.y2 = y + 1;
        }
    }
    return count;
}
