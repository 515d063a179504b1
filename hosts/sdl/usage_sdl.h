// The window program's command line: --user-agent, --help and --version.
#pragma once

// Answers --help and --version and refuses a bad command line, ending the process
// (program_options.h); returns the argument of --user-agent, or nullptr when there is none.
const char* answer_window_options(int argc, char** argv);
