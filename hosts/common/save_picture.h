// Print Screen's picture: the page at 4:3 saved under the next free name vapora-NNN.png.
#pragma once

#include <string>

// Saves page 0 or 1 as a pictureWidth x pictureHeight PNG under the first free name
// vapora-NNN.png in the current directory, never replacing a file. The name goes into name.
// 0, or the errno value of the step that failed.
int save_next_picture(int page, std::string& name);
constexpr const char* pictureNamePrefix = "vapora-";
constexpr const char* pictureNameSuffix = ".png";
