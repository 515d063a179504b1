// The launcher links nothing of the simulator, so it answers its two options on its own, in the
// same words as the other programs.
#include "launcher/usage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/printable_text.h"

namespace {

const char launcherUsage[] =
    "Usage: vapora-launcher [--help | --version]\n"
    "Runs the presentation program ./show, and runs it again for as long as Esc is left.\n"
    "\n"
    "With no argument the launcher runs ./show from the current directory (never from PATH)\n"
    "as \"show vapora\", then as \"show vapora2\" for as long as an Esc key is left in the\n"
    "keyboard buffer after a run, with one Enter key put in the buffer before each run. The\n"
    "buffer is a file made for the run; the programs run find it in VAPORA_KEYBOARD_BUFFER.\n"
    "\n"
    "Options:\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version number and exit\n"
    "\n"
    "Exit status:\n"
    "  0            always after the runs, even when ./show is missing or fails\n"
    "  2            a bad command line\n";

bool same(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

// The answer is only given once it is out: a full disk or a closed pipe says so on stderr.
[[noreturn]] void end_answer() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) std::exit(0);
    std::fprintf(stderr, "vapora-launcher: cannot write to standard output: %s\n",
                 std::strerror(errno));
    std::exit(1);
}

} // namespace

void answer_launcher_options(int argc, char** argv) {
    if (argc < 2) return;
    const char* argument = argv[1]; // the first argument decides
    if (same(argument, "--help") || same(argument, "-h")) {
        std::fputs(launcherUsage, stdout);
        end_answer();
    }
    if (same(argument, "--version")) {
        std::printf("vapora-launcher %s\n", VAPORA_VERSION);
        end_answer();
    }
    std::fprintf(stderr, "vapora-launcher: %s %s\n",
                 argument[0] == '-' ? "unknown option" : "unexpected argument",
                 printable_text(argument).c_str());
    std::fputs(launcherUsage, stderr);
    std::exit(2);
}
