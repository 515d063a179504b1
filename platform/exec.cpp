// Re-executing the running program on Linux, where /proc/self/exe names its executable file
// whatever directory it was started from.
#include "platform/exec.h"

#include <cstdio>
#include <unistd.h>

void exec_running_program(const char* const argv[]) {
    std::fflush(nullptr); // the new image starts with empty buffers: write out what is pending
#ifndef __EMSCRIPTEN__
    execv("/proc/self/exe", const_cast<char* const*>(argv));
#else
    (void)argv;
#endif
}
