#include "hosts/common/program_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool is_help_option(const char* argument) {
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

bool is_version_option(const char* argument) {
    return std::strcmp(argument, "--version") == 0;
}

void print_version(const char* program) {
    std::printf("%s %s\n", program, VAPORA_VERSION);
}

void print_usage_error(const char* program, const char* message, const char* usage) {
    if (message && *message) std::fprintf(stderr, "%s: %s\n", program, message);
    std::fputs(usage, stderr);
}

void answer_program_options(int argc, char** argv, const char* program, const char* usage) {
    if (argc < 2) return;
    // The first argument decides: a later one is never looked at.
    const char* argument = argv[1];
    int status = 0;
    if (is_help_option(argument)) {
        std::fputs(usage, stdout);
    } else if (is_version_option(argument)) {
        print_version(program);
    } else {
        char message[256] = {};
        std::snprintf(message, sizeof message, "%s %s",
                      argument[0] == '-' ? "unknown option" : "unexpected argument", argument);
        print_usage_error(program, message, usage);
        status = usageStatus;
    }
    std::fflush(stdout);
    std::exit(status);
}
