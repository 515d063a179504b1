// Start-up, the main loop and the single exit path.
#pragma once

#include <cstdint>

extern float inspiredSetting; // multiples of MAC divided by 100: 0.01 is one MAC

[[noreturn]] void vapora_main();
[[noreturn]] void program_exit(int16_t code);
void detect_machine();
// A more precise line on standard error for the next failing program_exit.
void set_exit_cause(const char* cause);
void recompute_inspired(); // the main loop's step 4 after a change
