// The DOS process services: the end of the program and running the program itself again.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/platform.h"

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

void print_exit_cause(int status, const char* cause) {
    if ((status & 0xFF) == 0) return;
    std::fprintf(stderr, "vapora: %s (status %d)\n", cause ? cause : "ended", status & 0xFF);
}
