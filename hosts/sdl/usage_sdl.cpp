#include "hosts/sdl/usage_sdl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/common/program_options.h"
#include "hosts/common/user_agent_option.h"

namespace {

const char windowUsage[] =
    "Usage: vapora [--user-agent sevoflurane|desflurane|FILE]\n"
    "       vapora --help | --version\n"
    "Teaching simulator of inhaled anaesthetic uptake and distribution, in a window.\n"
    "\n"
    "With no argument the simulator opens its window with the agent menu, and is driven from\n"
    "the keyboard alone: H or F1 shows the help text, E or Esc the exit menu.\n"
    "\n"
    "The window's own keys: F12 or Print Screen saves the page on view as the next free\n"
    "vapora-NNN.png, Ctrl+S the run so far as vapora-run-NNN.csv (both in the current\n"
    "directory), F11 or Alt+Enter switches full screen. A notice says what was saved, in the\n"
    "title and in the black margin beside the picture. Re-start keeps the window as it was\n"
    "and the user agent given on the command line.\n"
    "\n"
    "Options:\n"
    VAPORA_USER_AGENT_USAGE
    VAPORA_STANDARD_OPTIONS_USAGE
    "\n"
    VAPORA_USER_AGENT_FILE_USAGE
    "\n"
    VAPORA_DATA_FILES_USAGE
    "\n"
    "Exit status:\n"
    "  0            Quit Program was chosen in the exit menu\n"
    "  2            a bad command line\n"
    "  other        the program could not go on; one line on standard error says why\n";

} // namespace

const char* answer_window_options(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], userAgentOption) == 0) {
        if (argc == 3) return argv[2];
        print_usage_error("vapora",
                          argc == 2 ? "--user-agent needs sevoflurane, desflurane or a file"
                                    : "only one argument follows --user-agent",
                          windowUsage);
        std::exit(usageStatus);
    }
    answer_program_options(argc, argv, "vapora", windowUsage);
    return nullptr;
}
