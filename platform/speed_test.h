// The speed test's busy loop, for hosts that run on real time.
#pragma once

#include <cstdint>

// Waits for a tick boundary, then counts passes of a loop that only compares the tick count
// with the tick it began on, until the tick changes. Saturates at 65535.
uint16_t run_speed_test_loop();
