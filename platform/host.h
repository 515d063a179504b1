// The seam between the program and one host. Each executable links exactly one implementation
// of the host_* functions below, chosen at link time: hosts/sdl (the window), hosts/replay
// (virtual time, scripted keys), hosts/web (the browser page), hosts/tool (the tools that draw
// with the program's pieces but never run it), or tests/support and tests/reliability (the
// tests' hosts). The program calls nothing else of a host. The window, the replay driver and
// the page link shell/main.cpp, which runs host_start and then vapora_main (shell/main_loop.h).
//
// What a host reads and calls of the program, header by header, and nothing more (the layer
// table of docs/architecture.md names the same headers in the hosts' rows, and
// tools/check_layers.py holds the two lists and the hosts' includes to each other):
//   display/graphics.h    graphics.pages, graphics.visualPage, graphics.changeCount (what the
//                         monitor shows and whether it may have changed), palette_rgb, page_rgb
//   platform/platform.h   keyboard_ring_put, keyboard_ring_empty, keyboard_ring_count (the
//                         keyboard interrupt's side of the BIOS ring), console_key_waiting,
//                         modelByteAt and equipmentCoprocessor (the machine identity),
//                         print_exit_cause, dos_fail_allocation (planned failures of tests),
//                         dos_mark_started_by_restart (a restart that is no exec)
//   platform/keymap.h     the BIOS words of keys, for the host's own key table
//   platform/key_names.h  key_word_for_name, key_word_for_char (a script's key names)
//   platform/printable_text.h  printable_text (what a message quotes, short and printable)
//   platform/speed_test.h run_speed_test_loop, for host_speed_test_count on real time
//   platform/shared_keyboard.h  keyboard_attach_shared_from_environment, before any key is read
//   platform/standard_streams.h  standard_streams_open, the first call of host_start (a closed
//                         stream on /dev/null before any file or connection is opened)
//   platform/stop_signals.h  stop_signals_catch, stop_signal_caught, stop_signal_end (the
//                         window ends at a stop signal between two events)
//   model/sim_clock.h     simulatedClock, clockSpeed, simulationRunning (a title, a page's
//                         readout, how long a host may wait)
//   shell/simulation.h    basePeriodUs (the replay driver's step of virtual time), modelMinutes
//                         (the window's time report on a signal, the state line)
//   shell/exit.h          program_exit(exitQuit) when the user closes the window, and
//                         program_wind_up before a stop signal ends it
//   recorder/recorder.h   runRecord: whether there is a recorded run to save, and its rows
//   recorder/run_csv.h    run_csv_bytes, run_csv_layout, append_run_csv_header and
//                         append_run_csv_row (the recorded run as a file), run_csv_source_take
//                         and run_csv_bytes_of (the window's copy, written by its saving thread)
//   body/body_choice.h    body_choose_model before vapora_main (a command line's --model, a
//                         page's ?model=body, a script's model line), bodyModelChosen (a title)
// The replay driver, a test instrument, also reads the program's state for its `state` line and
// a lesson's claims, and the page the colour of a highlighted line for its read-aloud text (the
// text views of both decode the pages through hosts/common/screen_text.h):
//   display/font.h        font_glyph, cp437_to_unicode
//   display/pages.h       organShown, trendSpan; highlightColour (the page)
//   display/plots.h       sampleIndex
//   menus/menus.h         activeMenuKey
//   model/agents.h        the agent slots and the displayed agents
//   model/patient.h       patient
//   model/uptake.h        the compartments' partial pressures, inspiredSetting,
//                         calculationFailed
//   body/body_model.h     the body model's dials and agent used
//   body/body_patient.h   the body model's breathing system and patient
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
