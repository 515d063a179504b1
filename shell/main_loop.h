// Start-up and the main loop.
#pragma once

#include <cstddef>
#include <cstdint>

[[noreturn]] void vapora_main();
void detect_machine();
void recompute_inspired(); // the main loop's step 4 after a change
// The inspired readout of one agent ("1.2% "): the setting's steps of 0.1 MAC times the agent's
// MAC, formatted from that decimal value, so one dose reads the same however it was reached.
void inspired_readout_text(float mac, char* text, size_t size);
