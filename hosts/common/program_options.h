// The options that every program of vapora answers alike: --help (or -h) prints the program's
// usage on standard output and ends with status 0, --version prints its name and the version
// and ends with status 0, and any other argument prints the usage on standard error and ends
// with status 2. The usage texts follow one layout, from which the manual pages are made:
// "Usage: " lines, a one-line summary, then paragraphs, each section headed "Name:".
#pragma once

constexpr int usageStatus = 2;       // a bad command line
constexpr int writeFailedStatus = 1; // the help or the version could not be written

// The two options' lines of every usage text.
#define VAPORA_STANDARD_OPTIONS_USAGE                                                              \
    "  -h, --help   print this help and exit\n"                                                    \
    "  --version    print the version number and exit\n"

// The data files' section of the simulator's usage texts (dos_open_data_file looks there).
#define VAPORA_DATA_FILES_USAGE                                                                    \
    "Files:\n"                                                                                     \
    "  vapora.txt   the help text\n"                                                               \
    "  vapora-body.txt  the body model's help text\n"                                              \
    "  test.tst     the digit images of the axis numbers\n"                                        \
    "Each is looked for in the current directory, beside the program, in\n"                        \
    "../share/vapora from the program's directory, then in " VAPORA_DATA_DIR ".\n"

// For a program that takes nothing but these two options: returns when there is no argument.
void answer_program_options(int argc, char** argv, const char* program, const char* usage);
bool is_help_option(const char* argument);
bool is_version_option(const char* argument);
// Print the usage or "PROGRAM VERSION" on standard output; the status to end with: 0, or
// writeFailedStatus with a line on standard error when the text could not be written.
int print_help(const char* program, const char* usage);
int print_version(const char* program);
// Prints "PROGRAM: MESSAGE" (when there is a message) and the usage on standard error.
void print_usage_error(const char* program, const char* message, const char* usage);
