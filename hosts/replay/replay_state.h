// The replay driver's `state` command: the program's globals as one JSON object, one field a
// line.
#pragma once

#include <cstdint>
#include <string>

// Nine significant digits ("%.9g"); values that JSON has no number for become strings.
void append_json_number(std::string& out, double value);
// The simulated clock's readout as seconds, and as "HH:MM:SS".
int32_t replay_clock_seconds();
std::string replay_clock_text(int32_t seconds);
// The `state` object on standard output: "{" and "}" on lines of their own.
void print_replay_state();
