// Start-up and the main loop.
#pragma once

#include <cstdint>

extern float inspiredSetting; // multiples of MAC divided by 100: 0.01 is one MAC

[[noreturn]] void vapora_main();
void detect_machine();
void recompute_inspired(); // the main loop's step 4 after a change
