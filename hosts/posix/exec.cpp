// Re-executing the running program on Linux, where /proc/self/exe names its executable file
// whatever directory it was started from.
#include "hosts/posix/exec.h"

#include <cstdio>
#include <unistd.h>

#include "platform/shared_keyboard.h"

void exec_running_program(const char* const argv[]) {
    std::fflush(nullptr); // the new image starts with empty buffers: write out what is pending
    keyboard_hand_over_before_exec();
    execv("/proc/self/exe", const_cast<char* const*>(argv));
    keyboard_hand_over_cancel();
}
