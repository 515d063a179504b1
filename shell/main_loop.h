// Start-up and the main loop.
#pragma once

#include <cstdint>

[[noreturn]] void vapora_main();
void detect_machine();
void recompute_inspired(); // the main loop's step 4 after a change
