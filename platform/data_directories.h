// The directories where the data files are looked for after the current directory: beside the
// program, ../share/vapora from the program's directory, then the installed data directory.
// The lessons (lessons/ below each) are found there too.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> data_directories(); // each ends with '/'
