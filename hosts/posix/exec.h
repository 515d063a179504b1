// Re-executing the running program, for the hosts that run as a process of their own on a POSIX
// system (the window and the replay driver; the browser page restarts differently).
#pragma once

// Replaces the process with a fresh run of its own executable file and the given argument list
// (ended by nullptr). Returns only when that fails.
void exec_running_program(const char* const argv[]);
