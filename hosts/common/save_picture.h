// Print Screen's picture: the page at 4:3 saved under the next free name vapora-NNN.png.
#pragma once

#include <string>

struct PageCopy;

// Saves the copy of a page as a pictureWidth x pictureHeight PNG under the first free name
// vapora-NNN.png in the current directory, never replacing a file. The name goes into name.
// 0, or the errno value of the step that failed. It reads nothing but the copy.
int save_next_picture(const PageCopy& copy, std::string& name);
constexpr const char* pictureNamePrefix = "vapora-";
constexpr const char* pictureNameSuffix = ".png";
