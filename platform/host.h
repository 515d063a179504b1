// The seam between the shared platform code and one host. Each executable links exactly one
// implementation of these functions: hosts/sdl (the window), hosts/replay (virtual time,
// scripted keys), hosts/web, or tests/support (unit tests).
#pragma once

#include <cstdint>

void host_start(int argc, char** argv); // before anything else runs
int64_t host_clock_us();                // microseconds since the program started
void host_sleep_until_us(int64_t us);   // waits, pumping window events meanwhile
void host_poll_events();                // non-blocking: takes window events into the ring
void host_wait_for_key();               // blocks until the keyboard ring holds a word
// The end of one main-loop pass with no key waiting. A host may wait here for a key, and while
// the simulation runs until the next step is due (or a key comes first); the replay host runs
// its script from here.
void host_pass_end(bool simulationRunning, int64_t nextStepDueUs);
uint8_t host_model_byte();
uint16_t host_equipment_word();
uint16_t host_speed_test_count(); // hosts on real time run the busy loop of platform/bios.cpp
[[noreturn]] void host_exit(int status, const char* cause);
void host_exec_self(); // returns only on failure
