/*
 * Forks so that modal inherits the queued keys and the screen, while the changes it makes stay in
 * the child. The parent overwrites its own graphics after a complete copy has arrived and
 * otherwise leaves it as it was.
 */
#include "tests/support/modal_screen.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/graphics.h"

namespace {

int screenPipe = -1;

void send_screen_and_end() {
    const char* bytes = reinterpret_cast<const char*>(&graphics);
    size_t left = sizeof graphics;
    while (left > 0) {
        const ssize_t written = write(screenPipe, bytes, left);
        if (written <= 0) std::_Exit(3);
        bytes += written;
        left -= static_cast<size_t>(written);
    }
    // Replaces the test host's status 99 with 0, the parent's sign of success.
    std::_Exit(0);
}

} // namespace

bool screen_at_key_wait(void (*modal)()) {
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const int quiet = open("/dev/null", O_WRONLY); // the host's note on the missing key
        if (quiet >= 0) dup2(quiet, 2);
        screenPipe = ends[1];
        std::atexit(send_screen_and_end);
        modal();
        std::_Exit(2); // it ended without waiting
    }
    // While the parent held this end open, read would never report the end of the data.
    close(ends[1]);
    std::vector<char> received;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(ends[0], chunk, sizeof chunk);
        if (got <= 0) break;
        received.insert(received.end(), chunk, chunk + got);
    }
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A modal that ends the program with status 0 sends no screen, so the size counts too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || received.size() != sizeof graphics)
        return false;
    std::memcpy(static_cast<void*>(&graphics), received.data(), sizeof graphics);
    return true;
}
