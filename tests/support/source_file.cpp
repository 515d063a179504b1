/*
 * Locates the source tree from the path this file was compiled under:
 * /a/tests/support/source_file.cpp and docs/x.txt give /a/docs/x.txt.
 */
#include "tests/support/source_file.h"

#include <cstdio>

std::string source_file(const std::string& relative) {
    std::string path = __FILE__;
    path = path.substr(0, path.rfind("tests/support/")) + relative;
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.append(chunk, got);
        std::fclose(file);
    }
    return bytes;
}
