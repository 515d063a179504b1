// Ctrl+S's file: the run recorded so far saved as CSV under the next free name
// vapora-run-NNN.csv, beside the pictures.
#pragma once

#include <string>

struct RunCsvSource;

// Saves the run copied in source under the first free name vapora-run-NNN.csv in the current
// directory, never replacing a file. The name goes into name. 0, or the errno value of the step
// that failed. It reads nothing but source.
int save_next_run(const RunCsvSource& source, std::string& name);
constexpr const char* runNamePrefix = "vapora-run-";
constexpr const char* runNameSuffix = ".csv";
