// The seam between the program and one host. Each executable links exactly one implementation
// of the host_* functions below, chosen at link time: hosts/sdl (the window), hosts/replay
// (virtual time, scripted keys), hosts/web (the browser page), or tests/support and
// tests/reliability (the tests' hosts). The program calls nothing else of a host.
//
// What a host may read and call of the program, and nothing more (the replay driver, a test
// instrument, also reads the program's globals for its `state` line):
//   display/graphics.h    graphics.pages, graphics.visualPage, graphics.changeCount (what the
//                         monitor shows and whether it may have changed), palette_rgb, page_rgb
//   platform/platform.h   keyboard_ring_put, keyboard_ring_empty, keyboard_ring_count (the
//                         keyboard interrupt's side of the BIOS ring), console_key_waiting,
//                         print_exit_cause, dos_fail_allocation (planned failures of tests),
//                         dos_mark_started_by_restart (a restart that is no exec)
//   platform/keymap.h     the BIOS words of keys, for the host's own key table
//   platform/speed_test.h run_speed_test_loop, for host_speed_test_count on real time
//   platform/shared_keyboard.h  keyboard_attach_shared_from_environment, before any key is read
//   model/sim_clock.h     simulatedClock, clockSpeed (a title or a page's readout)
//   shell/simulation.h    simulationRunning, basePeriodUs (how long a host may wait)
//   shell/exit.h          program_exit(exitQuit), when the user closes the window
//   shell/main_loop.h     vapora_main, which shell/main.cpp runs after host_start
//   display/pages.h       agentColour (the icon's bars)
//   recorder/run_csv.h    run_csv_bytes, run_csv_layout and its rows, run_csv_source_take and
//                         run_csv_bytes_of (saving the recorded run)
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
void host_pass_end(bool running, int64_t nextStepDueUs);
uint8_t host_model_byte();        // the BIOS model byte (modelByteAt on the real hosts)
uint16_t host_equipment_word();   // the BIOS equipment word (equipmentCoprocessor)
uint16_t host_speed_test_count(); // hosts on real time run the busy loop of platform/bios.cpp
// Ends the process: the host closes its window first, then prints the cause line
// (print_exit_cause) for a non-zero status.
[[noreturn]] void host_exit(int status, const char* cause);
void host_exec_self(); // starts the program afresh in place of this run; returns only on failure
