// Re-executing the running program, for hosts on a POSIX system.
#pragma once

// Replaces the process with a fresh run of its own executable file and the given argument list
// (ended by nullptr). Returns only when that fails.
void exec_running_program(const char* const argv[]);
