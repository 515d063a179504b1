// The two ways out of the program, and the exit codes. Every end but the restart goes through
// program_exit, which leaves the text mode and the keyboard buffer as the next program expects
// them; the exit menu's Re-start goes through program_restart, which starts the program afresh
// in place of this process. The lower layers (display, menus) call them when an allocation or a
// data file fails, or the user chooses; this header is all they see of the shell.
#pragma once

#include <cstdint>

// The exit codes and their causes. The status the process ends with is the code's low byte.
constexpr int16_t exitQuit = 0;              // the exit menu's Quit Program, or the host's window
constexpr int16_t exitNoListMemory = 1;      // a list box's saved screen area or its working line
constexpr int16_t exitNoBarMemory = 2;       // a list's selection bar
constexpr int16_t exitNoBoxMemory = 10;      // a message box's saved screen area
constexpr int16_t exitNoInspiredHistory = 51; // the history of the inspired trace
constexpr int16_t exitNoArterialHistory = 52;
constexpr int16_t exitNoBrainHistory = 53;
constexpr int16_t exitNoMuscleHistory = 54;
constexpr int16_t exitNoFatHistory = 55;
constexpr int16_t exitNoDigitContents = -1; // the contents of the digit file test.tst
constexpr int16_t exitBadDigitFile = -2;    // test.tst missing or short, or no digit image memory

// Restores the screen and the keyboard buffer and ends the process with the code's low byte;
// a failing code also prints its cause on standard error.
[[noreturn]] void program_exit(int16_t code);
// The exit menu's Re-start: page 0 on view and the text mode back, then the program afresh in
// place of this process, with the keyboard buffer as it is (the new run reads its keys). Where
// the program file cannot be run, the process ends quietly with status 0.
[[noreturn]] void program_restart();
// What every end does before the process goes, program_exit's and a stop signal's alike (the
// window host's, hosts/sdl): page 0 on view, the text mode back, every Esc in the keyboard
// buffer turned into a space.
void program_wind_up();
