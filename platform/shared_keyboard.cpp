// The keyboard buffer shared through a file that the launcher made. The file is checked on the
// open descriptor, so what is mapped is what was checked, and a symbolic link is never followed.
#include "platform/shared_keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

uint8_t* sharedArea = nullptr; // the mapping, while one is attached

bool usable_buffer_file(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    return S_ISREG(info.st_mode) && info.st_size == keyboardAreaBytes && info.st_uid == getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

bool keyboard_attach_shared(const char* path) {
    // Relative paths are refused: the replay host changes directory and a restart may too.
    if (!path || path[0] != '/') return false;
    // O_NONBLOCK: a FIFO or a device put in the file's place must not hold the open up.
    const int fd = open(path, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    void* mapped = MAP_FAILED;
    if (usable_buffer_file(fd))
        mapped = mmap(nullptr, keyboardAreaBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd); // the mapping keeps the file
    if (mapped == MAP_FAILED) return false;
    keyboard_detach_shared();
    sharedArea = static_cast<uint8_t*>(mapped);
    keyboard_attach_area(sharedArea);
    return true;
}

void keyboard_attach_shared_from_environment() {
    const char* path = std::getenv(sharedKeyboardVariable);
    if (!path || !*path) return;
    if (keyboard_attach_shared(path)) return;
    std::fprintf(stderr,
                 "vapora: %s does not name a keyboard buffer of this user; the keys stay in "
                 "this program\n",
                 sharedKeyboardVariable);
}

void keyboard_detach_shared() {
    if (!sharedArea) return;
    keyboard_attach_area(nullptr);
    munmap(sharedArea, keyboardAreaBytes);
    sharedArea = nullptr;
}
