// Standard input, output and error as every program of vapora finds them at its start: a
// caller may have closed them (`vapora >&-`), and then the next file or connection the program
// opens would take that number, so that a message for standard output lands in a saved file or
// in the window system's socket. standard_streams_open, the first call of every main, opens
// each closed one on /dev/null, and ignores SIGPIPE, so that a message written to a pipe whose
// reader has gone fails with EPIPE instead of ending the program.
#pragma once

// Bits of the streams that were found closed.
constexpr int standardInputWasClosed = 1;
constexpr int standardOutputWasClosed = 2;
constexpr int standardErrorWasClosed = 4;

// Returns which were closed (0 when all three were open).
int standard_streams_open();
