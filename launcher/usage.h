// The launcher's command line: nothing but --help and --version. With no argument it returns and
// the launcher runs as always; otherwise it prints and ends the process, with status 0 for the
// two options and 2 for anything else (the usage on standard error).
#pragma once

void answer_launcher_options(int argc, char** argv);
