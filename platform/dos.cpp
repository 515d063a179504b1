// The DOS services the program uses: data files opened by plain name, memory, process end,
// running the program itself again and running another program.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <spawn.h>
#endif

#include "platform/host.h"
#include "platform/platform.h"

extern char** environ;

namespace {

int allocationsUntilFailure = 0; // 0: no failure planned
bool dataFallbacks = true;       // look beside the executable and in the data directory too
uint32_t allocationCount = 0;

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

FILE* dos_open_data_file(const char* name) {
    if (!plain_name(name)) return nullptr;
    if (FILE* file = open_regular(name)) return file;
    if (!is_data_file(name) || !dataFallbacks) return nullptr;
    const std::string executableDirectory = executable_directory();
    if (!executableDirectory.empty()) {
        if (FILE* file = open_regular(executableDirectory + name)) return file;
#ifdef VAPORA_DATA_DIR_FROM_BIN
        // The installed data directory as seen from the installed program: an installed tree
        // that was moved, or unpacked under another root, still has its files.
        const std::string installed =
            executableDirectory + VAPORA_DATA_DIR_FROM_BIN + "/" + name;
        if (FILE* file = open_regular(installed)) return file;
#endif
    }
#ifdef VAPORA_DATA_DIR
    if (FILE* file = open_regular(std::string(VAPORA_DATA_DIR) + "/" + name)) return file;
#endif
    return nullptr;
}

void dos_use_data_fallbacks(bool on) {
    dataFallbacks = on;
}

void* dos_alloc(size_t bytes) {
    ++allocationCount;
    if (allocationsUntilFailure > 0 && --allocationsUntilFailure == 0) return nullptr;
    return std::malloc(bytes ? bytes : 1);
}

void dos_free(void* block) {
    std::free(block);
}

void dos_fail_allocation(int nth) {
    allocationsUntilFailure = nth > 0 ? nth : 0;
}

uint32_t dos_allocation_count() {
    return allocationCount;
}

void dos_exit(int status, const char* cause) {
    host_exit(status, cause);
}

namespace {
// Carried through the exec in the environment, the one thing a process image keeps.
constexpr const char* restartVariable = "VAPORA_RESTARTED";
} // namespace

void dos_exec_self() {
    setenv(restartVariable, "1", 1);
    host_exec_self();
    unsetenv(restartVariable);
}

void dos_mark_started_by_restart() {
    setenv(restartVariable, "1", 1);
}

bool dos_started_by_restart() {
    const char* value = std::getenv(restartVariable);
    return value && std::strcmp(value, "1") == 0;
}

int dos_spawn_wait(const char* path, const char* const argv[]) {
#ifdef __EMSCRIPTEN__
    (void)path;
    (void)argv;
    return -1;
#else
    if (!path || !*path) return -1;
    pid_t child = 0;
    // posix_spawn, not posix_spawnp: the file is run from where the path says, never from PATH.
    if (posix_spawn(&child, path, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status); // as a shell reports it
    return -1;
#endif
}

void print_exit_cause(int status, const char* cause) {
    if ((status & 0xFF) == 0) return;
    std::fprintf(stderr, "vapora: %s (status %d)\n", cause ? cause : "ended", status & 0xFF);
}
