#include "hosts/sdl/usage_sdl.h"

#include "hosts/common/program_options.h"

#include <cstdlib>
#include <cstring>

#include "body/body_choice.h"

namespace {

const char windowUsage[] =
    "Usage: vapora [--model body | --model classic]\n"
    "       vapora --help | --version\n"
    "Teaching simulator of inhaled anaesthetic uptake and distribution, in a window.\n"
    "\n"
    "With no argument the simulator opens its window with the agent menu, and is driven from\n"
    "the keyboard alone: H or F1 shows the help text, E or Esc the exit menu.\n"
    "\n"
    "Options:\n"
    "  --model body     the body model: today's agents, a breathing system and\n"
    "                   published human physiology\n"
    "  --model classic  the classic compartment model (the default)\n"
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
    // --model NAME (or --model=NAME) first; whatever follows is answered as before.
    int first = 1;
    if (argc > 1 && std::strncmp(argv[1], "--model", 7) == 0 &&
        (argv[1][7] == '\0' || argv[1][7] == '=')) {
        const char* name = argv[1][7] == '=' ? argv[1] + 8 : (argc > 2 ? argv[2] : "");
        if (!body_choose_model(name)) {
            print_usage_error("vapora", "--model takes body or classic", windowUsage);
            std::exit(usageStatus);
        }
        first = argv[1][7] == '=' ? 2 : 3;
    }
    // The rest as a command line of its own, the program's name first.
    argv[first - 1] = argv[0];
    answer_program_options(argc - first + 1, argv + first - 1, "vapora", windowUsage);
}
