// The window program's command line: the model, --help and --version.
#pragma once

// Returns when there is no argument; ends the process otherwise (program_options.h).
void answer_window_options(int argc, char** argv);
