// What changed on the page since a host last showed it, in bands of rows: a running simulation
// changes a few small places a second (the clock readout, a bar's top), which a host draws again
// alone. The window and the page share it.
#pragma once

#include <cstdint>

#include "display/graphics.h"

// Page pixels [x1, x2) x [y1, y2).
struct PageChange {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
constexpr int maxPageChanges = 32;

// Finds what differs between page and shown, and takes it into shown: bands of changed rows,
// each with the columns that changed in it; the last free band takes in every change below it.
// With whole, the whole page is one band (a host that draws everything again). Writes up to
// maxPageChanges bands to changes and returns their number.
int find_page_changes(const uint8_t (*page)[screenWidth], uint8_t (*shown)[screenWidth],
                      bool whole, PageChange* changes);
