// Ctrl+S's file: the run recorded so far saved as CSV under the next free name
// vapora-run-NNN.csv, beside the pictures.
#pragma once

#include <string>

// Saves the run under the first free name vapora-run-NNN.csv in the current directory, never
// replacing a file. The name goes into name. 0, or the errno value of the step that failed.
int save_next_run(std::string& name);
constexpr const char* runNamePrefix = "vapora-run-";
constexpr const char* runNameSuffix = ".csv";
