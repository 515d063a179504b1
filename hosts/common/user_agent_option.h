// --user-agent WORD|FILE, of the window program and the replay driver: one of the presets
// (sevoflurane, desflurane) or a user agent file, defined before the first menu as if its keys
// had been typed into the user agent editor (menus/user_agent_preset.h).
//
// A user agent file is plain text, one setting a line; blank lines and lines beginning with #
// are skipped:
//     name Sevoflurane
//     mac 2.05
//     blood/gas 0.65
//     brain/blood 1.70
//     muscle/blood 3.10
//     fat/blood 48.70
// Each of the six once, in any order. The name has 1 to 19 printable ASCII characters (its first
// letter becomes a capital, as in the editor); each value lies within the editor's limits (MAC
// and blood / gas 0.10 to 15.00, brain / blood and muscle / blood 0.10 to 5.00, fat / blood 0.10
// to 99.90) and is one that the editor's steps reach from Isoflurane's.
#pragma once

#include <string>

constexpr const char* userAgentOption = "--user-agent";

#define VAPORA_USER_AGENT_USAGE                                                                   \
    "  --user-agent AGENT  define the user agent before the first menu, as if its keys\n"        \
    "               were typed into the editor; AGENT is sevoflurane or desflurane\n"            \
    "               (help exercise 8's values) or a user agent FILE\n"

// The file's section of the usage texts.
#define VAPORA_USER_AGENT_FILE_USAGE                                                              \
    "User agent file:\n"                                                                          \
    "  name NAME       1 to 19 ASCII characters; the first letter becomes a capital\n"           \
    "  mac M           0.10 to 15.00 (sevoflurane 2.05)\n"                                        \
    "  blood/gas B     0.10 to 15.00 (0.65)\n"                                                    \
    "  brain/blood B   0.10 to 5.00 (1.70)\n"                                                     \
    "  muscle/blood B  0.10 to 5.00 (3.10)\n"                                                     \
    "  fat/blood B     0.10 to 99.90 (48.70)\n"                                                   \
    "One setting a line, each once, in any order; blank lines and lines beginning\n"             \
    "with # are skipped. Values have two decimals at most and are reached as the\n"              \
    "editor's Left and Right keys reach them from Isoflurane's. A file that cannot\n"            \
    "be read or holds a bad line is named, with the line, on standard error, and\n"              \
    "the program ends with status 2 before it starts.\n"

// Whether the word names a preset rather than a file (sevoflurane, desflurane, in any case).
bool is_user_agent_preset(const char* word);

// Defines the user agent from the option's argument; false, with one line for standard error
// in `error` (without the program's name), when the word is no preset and the file cannot be
// read or holds a bad line. Nothing is defined then.
bool define_user_agent_from_argument(const char* argument, std::string& error);
