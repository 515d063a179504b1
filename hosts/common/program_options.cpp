/*
 * Answers the options that need no work from the program itself. The print functions write and
 * return, the two for help and version giving a status to end with; answer_program_options is the
 * one that ends the process, and it returns only when there is no argument. Answers go to standard
 * output and complaints to standard error, so a redirected answer holds no error text.
 */
#include "hosts/common/program_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/printable_text.h"

bool is_help_option(const char* argument) {
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

bool is_version_option(const char* argument) {
    return std::strcmp(argument, "--version") == 0;
}

namespace {

// The answer is only given once it is out: a full disk or a closed pipe says so on stderr.
int finish_answer(const char* program) {
    // Output may still sit in the buffer, so a write error can first show at this flush; ferror
    // catches one from an earlier write.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program,
                 std::strerror(errno));
    return writeFailedStatus;
}

} // namespace

int print_help(const char* program, const char* usage) {
    std::fputs(usage, stdout);
    return finish_answer(program);
}

int print_version(const char* program) {
    std::printf("%s %s\n", program, VAPORA_VERSION);
    return finish_answer(program);
}

void print_usage_error(const char* program, const char* message, const char* usage) {
    if (message && *message) std::fprintf(stderr, "%s: %s\n", program, message);
    std::fputs(usage, stderr);
}

void answer_program_options(int argc, char** argv, const char* program, const char* usage) {
    if (argc < 2) return;
    // The first argument decides: a later one is never looked at.
    const char* argument = argv[1];
    if (is_help_option(argument)) std::exit(print_help(program, usage));
    if (is_version_option(argument)) std::exit(print_version(program));
    // An empty argument has its terminating zero at [0], so it counts as unexpected, not as an
    // unknown option.
    const std::string message =
        std::string(argument[0] == '-' ? "unknown option " : "unexpected argument ") +
        printable_text(argument);
    print_usage_error(program, message.c_str(), usage);
    std::exit(usageStatus);
}
