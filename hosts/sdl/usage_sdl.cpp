#include "hosts/sdl/usage_sdl.h"

#include "hosts/common/program_options.h"

namespace {

const char windowUsage[] =
    "Usage: vapora [--help | --version]\n"
    "Teaching simulator of inhaled anaesthetic uptake and distribution, in a window.\n"
    "\n"
    "With no argument the simulator opens its window with the agent menu, and is driven from\n"
    "the keyboard alone: H or F1 shows the help text, E or Esc the exit menu.\n"
    "\n"
    "Options:\n"
    VAPORA_STANDARD_OPTIONS_USAGE
    "\n"
    VAPORA_DATA_FILES_USAGE
    "\n"
    "Exit status:\n"
    "  0            Quit Program was chosen in the exit menu\n"
    "  2            a bad command line\n"
    "  other        the program could not go on; one line on standard error says why\n";

} // namespace

void answer_window_options(int argc, char** argv) {
    answer_program_options(argc, argv, "vapora", windowUsage);
}
