// Writing a picture file safely: the bytes go to a temporary file in the same directory, every
// write and the close are checked, and only a complete file is renamed into place; on any
// failure the partial file is removed. A device or pipe (/dev/stdout, /dev/full) is written
// directly, with the same checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes bytes to path, replacing what is there. 0, or the errno value of the step that failed.
int write_file_replacing(const char* path, const std::vector<uint8_t>& bytes);

// Writes bytes to path, which must not exist yet: EEXIST when it does, and the file stays as
// it was. 0, or the errno value of the step that failed.
int write_file_new(const char* path, const std::vector<uint8_t>& bytes);

// Writes bytes under the first free name prefix + NNN + suffix (three digits or more, from 000
// on) in the current directory, never replacing a file. The name chosen goes into name. 0, or
// the errno value of the step that failed (EEXIST when every number up to 9999 is taken).
int write_file_next_free(const char* prefix, const char* suffix, const std::vector<uint8_t>& bytes,
                         std::string& name);
// What to say when write_file_next_free found every name taken: "no free name is left: every
// one from vapora-000.png to vapora-9999.png is taken".
std::string no_free_name_text(const char* prefix, const char* suffix);

// The page's RGB picture encoded as PNG, written by write_file_replacing; ENOMEM when it cannot
// be encoded.
int write_png_file(const char* path, const uint8_t* rgb, int width, int height);
