/*
 * Reads the window program's command line in a fixed order: the model, then the user agent, then
 * either the lesson options or the general ones. Each leading option is cut off by moving the
 * program's name up and shifting argc and argv, so the next stage sees an ordinary command line.
 * Errors go through usage_error, which does not return, so the parsing code carries on without
 * checking for failure. choose_lesson_model runs later, once the lesson has been read, and uses
 * the model name kept in WindowOptions.
 */
#include "hosts/sdl/usage_sdl.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "body/body_choice.h"
#include "hosts/common/program_options.h"
#include "hosts/common/user_agent_option.h"
#include "lessons/lesson_list.h"
#include "platform/printable_text.h"

namespace {

const char windowUsage[] =
    "Usage: vapora [--model body | --model classic]\n"
    "              [--user-agent sevoflurane|desflurane|FILE]\n"
    "       vapora [--model body] --lesson [FILE]\n"
    "       vapora --help | --version\n"
    "Teaching simulator of inhaled anaesthetic uptake and distribution, in a window.\n"
    "\n"
    "With no argument the simulator opens its window with the agent menu, and is driven from\n"
    "the keyboard alone: H or F1 shows the help text, E or Esc the exit menu.\n"
    "\n"
    "With --lesson the window plays a lesson: a file, or the name of a shipped lesson. A band\n"
    "below the page shows each step; Space (or PgDn) goes on, PgUp goes back a step, End stops\n"
    "the lesson. --lesson alone lists the shipped lessons.\n"
    "\n"
    "The window's own keys: F12 or Print Screen saves the page on view as the next free\n"
    "vapora-NNN.png, Ctrl+S the run so far as vapora-run-NNN.csv (both in the current\n"
    "directory), F11 or Alt+Enter switches full screen. A notice says what was saved, in the\n"
    "title and in the black margin beside the picture. Re-start keeps the window as it was\n"
    "and the user agent given on the command line.\n"
    "\n"
    "Options:\n"
    "  --model body     the body model: today's agents, a breathing system and\n"
    "                   published human physiology\n"
    "  --model classic  the classic compartment model (the default)\n"
    "  --lesson FILE  play the lesson in FILE, or the shipped lesson of that name\n"
    VAPORA_USER_AGENT_USAGE
    VAPORA_STANDARD_OPTIONS_USAGE
    "\n"
    VAPORA_USER_AGENT_FILE_USAGE
    "\n"
    VAPORA_DATA_FILES_USAGE
    "\n"
    "Exit status:\n"
    "  0            Quit Program was chosen in the exit menu\n"
    "  2            a bad command line, or a lesson that cannot be read or has a bad line\n"
    "  other        the program could not go on; one line on standard error says why\n";

[[noreturn]] void usage_error(const std::string& message) {
    print_usage_error("vapora", message.c_str(), windowUsage);
    std::exit(usageStatus);
}

// Reads the word after option argv[i] as a decimal number and moves i onto it, so that the
// caller's loop steps past both.
int64_t number_argument(int argc, char** argv, int& i) {
    const std::string option = argv[i];
    char* end = nullptr;
    const long long value = i + 1 < argc ? std::strtoll(argv[i + 1], &end, 10) : -1;
    // The missing word is tested first, because `end` is still null then. Trailing characters are
    // refused (12x), and so is a number too big for strtoll, which comes back as its largest value
    // and fails the range test.
    if (i + 1 >= argc || *end != '\0' || value < 0 || value >= INT_MAX)
        usage_error(option + " needs a number");
    ++i;
    return value;
}

[[noreturn]] void list_lessons() {
    const std::vector<LessonListing> lessons = list_shipped_lessons();
    if (lessons.empty()) {
        std::fprintf(stderr, "vapora: no shipped lessons found (looked for a lessons folder "
                             "beside the program and in " VAPORA_DATA_DIR ")\n");
        std::exit(1);
    }
    std::fputs(lesson_list_text(lessons).c_str(), stdout);
    std::printf("\nPlay one with: vapora --lesson NAME\n");
    // Output is buffered, so a full disk or closed pipe may show only at the flush; success is
    // reported only after it.
    std::exit(std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : writeFailedStatus);
}

} // namespace

WindowOptions answer_window_options(int argc, char** argv) {
    // --model NAME (or --model=NAME) first; the rest is read as a command line of its own, the
    // program's name first.
    std::string modelName;
    // The character after the seven of --model must end the word or be '=', so a longer word such
    // as --models is left for the later stages to judge.
    if (argc > 1 && std::strncmp(argv[1], "--model", 7) == 0 &&
        (argv[1][7] == '\0' || argv[1][7] == '=')) {
        const bool joined = argv[1][7] == '=';
        const char* name = joined ? argv[1] + 8 : (argc > 2 ? argv[2] : "");
        if (!body_choose_model(name)) usage_error("--model takes body or classic");
        modelName = name;
        const int taken = joined ? 1 : 2;
        // For `vapora --model body --lesson x`, taken is 2: the program's name replaces `body`,
        // argc falls from 5 to 3, and argv now reads `vapora --lesson x`.
        argv[taken] = argv[0];
        argc -= taken;
        argv += taken;
    }
    WindowOptions options;
    options.modelName = modelName;
    // --user-agent WORD|FILE next, taken off the same way.
    if (argc > 1 && std::strcmp(argv[1], userAgentOption) == 0) {
        if (argc < 3) usage_error("--user-agent needs sevoflurane, desflurane or a file");
        // This relies on the model having been chosen above, which is why --model has to come
        // first.
        if (bodyModelChosen) usage_error("--user-agent goes with the classic model");
        // The pointer is kept before its slot is overwritten with the program's name; the text
        // itself stays where it was.
        options.userAgent = argv[2];
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    if (argc < 2) return options;
    const std::string first = argv[1];
    // The first word left decides: a lesson option sends the whole rest through the loop below,
    // anything else goes to the options shared with other programs.
    if (first != "--lesson" && first != "--lesson-resume" && first != "--lesson-goto") {
        answer_program_options(argc, argv, "vapora", windowUsage);
        return options;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--lesson") {
            // With no word after it, --lesson prints the list and ends the process, so argv[++i]
            // below stays within the arguments.
            if (i + 1 >= argc) list_lessons();
            if (options.lesson) usage_error("only one lesson can be played");
            options.lesson = true;
            options.lessonName = argv[++i];
        } else if (argument == "--lesson-resume") {
            options.lessonResume = number_argument(argc, argv, i);
        } else if (argument == "--lesson-goto") {
            options.lessonGoto = number_argument(argc, argv, i);
        } else {
            usage_error((argument[0] == '-' ? "unknown option " : "unexpected argument ") +
                        printable_text(argument));
        }
    }
    // Checked after the loop, so that the restart options may stand before or after --lesson.
    if (!options.lesson) usage_error("--lesson-resume and --lesson-goto go with --lesson");
    return options;
}

bool choose_lesson_model(const Lesson& lesson, const WindowOptions& options, std::string& error) {
    // A lesson that names no model plays in whichever one the command line or the default has set.
    if (lesson.model.empty()) return true;
    // Only a model named on the command line can clash; with none named, the lesson's own choice
    // quietly replaces the default.
    if (!options.modelName.empty() && options.modelName != lesson.model) {
        error = "lesson " + printable_text(options.lessonName) + " plays in the " + lesson.model +
                " model, not with --model " + printable_text(options.modelName);
        return false;
    }
    return body_choose_model(lesson.model.c_str());
}
