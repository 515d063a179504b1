// Text from a script, a lesson, a saved run, a file name or the command line as every
// program's error lines quote it: short and printable whatever it holds, so that a 10 MB field
// gives a short line and a NUL or an escape sequence never reaches the terminal. The launcher,
// which links nothing of the program, compiles this file on its own.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t printableCharacters = 80;

// At most printableCharacters characters; control characters, DEL, bytes that are not
// UTF-8 (NUL included) written as \xNN and the backslash as \\; a longer text is cut with
// "... (N bytes in all)". Valid UTF-8 stays as it is.
std::string printable_text(const std::string& text);
