// The DOS file service the program uses: data files opened by their plain name.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/data_directories.h"
#include "platform/platform.h"

namespace {

bool dataFallbacks = true; // look beside the executable and in the data directory too

bool plain_name(const char* name) {
    if (!name || !*name) return false;
    return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

bool is_data_file(const char* name) {
    return std::strcmp(name, "vapora.txt") == 0 || std::strcmp(name, "test.tst") == 0;
}

// Opens a regular file for reading. Opening a directory succeeds on Linux, so the kind of file
// is checked on the open descriptor; the open does not block, since opening a FIFO for reading
// would wait for a writer that never comes.
FILE* open_regular(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (descriptor < 0) return nullptr;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    FILE* file = flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0
                     ? nullptr
                     : fdopen(descriptor, "rb");
    if (!file) close(descriptor);
    return file;
}

std::string executable_directory() {
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    std::string directory(path, static_cast<size_t>(length));
    const size_t slash = directory.rfind('/');
    if (slash == std::string::npos) return std::string();
    return directory.substr(0, slash + 1);
}

} // namespace

std::vector<std::string> data_directories() {
    std::vector<std::string> directories;
    const std::string executableDirectory = executable_directory();
    if (!executableDirectory.empty()) {
        directories.push_back(executableDirectory);
#ifdef VAPORA_DATA_DIR_FROM_BIN
        // The installed data directory as seen from the installed program: an installed tree
        // that was moved, or unpacked under another root, still has its files.
        directories.push_back(executableDirectory + VAPORA_DATA_DIR_FROM_BIN + "/");
#endif
    }
#ifdef VAPORA_DATA_DIR
    directories.push_back(std::string(VAPORA_DATA_DIR) + "/");
#endif
    return directories;
}

FILE* dos_open_data_file(const char* name) {
    if (!plain_name(name)) return nullptr;
    if (FILE* file = open_regular(name)) return file;
    if (!is_data_file(name) || !dataFallbacks) return nullptr;
    for (const std::string& directory : data_directories())
        if (FILE* file = open_regular(directory + name)) return file;
    return nullptr;
}

void dos_use_data_fallbacks(bool on) {
    dataFallbacks = on;
}
