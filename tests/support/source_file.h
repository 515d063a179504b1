// A file of the source tree read whole, for tests that check what the repository ships (the
// help text, the documents, the scenario scripts) against the program.
#pragma once

#include <string>

// RELATIVE is a path from the top of the source tree; empty text when it cannot be read.
std::string source_file(const std::string& relative);
