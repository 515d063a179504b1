// The signals that ask a program to stop (SIGINT, SIGTERM, SIGHUP, SIGQUIT): noted when they
// come, so that the program ends through its own exit at its next look at its events, and
// then ends by the same signal, as a caller expects of an interrupted program.
#pragma once

void stop_signals_catch();
// The same for another list of signals (the launcher's is longer).
void stop_signals_catch_these(const int* signals, int count);
int stop_signal_caught(); // the first one that came, or 0
// The signal's default action, which ends the process (status 128 + its number in a shell),
// without the core file that SIGQUIT would leave.
[[noreturn]] void stop_signal_end(int signalNumber);
