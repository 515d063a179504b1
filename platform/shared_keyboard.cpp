// The keyboard buffer shared through a file that the launcher made. The file is checked on the
// open descriptor, so what is mapped is what was checked, and a symbolic link is never followed.
#include "platform/shared_keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

uint8_t* sharedArea = nullptr; // the mapping, while one is attached

// Marks a buffer file that a restart made to carry its keys over: the new run removes it.
constexpr const char* handOverVariable = "VAPORA_KEYBOARD_HANDOVER";
std::string handOverDirectory; // the private directory of a hand-over being made
std::string handOverFile;

const char* temporary_root() {
    const char* roots[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
    for (const char* root : roots)
        if (root && root[0] == '/') return root;
    return "/tmp";
}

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
    if (keyboard_attach_shared(path)) {
        if (std::getenv(handOverVariable)) {
            // A restart's own buffer: mapped now, so the file and its directory can go.
            const std::string file = path;
            unlink(file.c_str());
            rmdir(file.substr(0, file.rfind('/')).c_str());
            unsetenv(sharedKeyboardVariable);
            unsetenv(handOverVariable);
        }
        return;
    }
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

void keyboard_hand_over_before_exec() {
    if (sharedArea) return; // a shared buffer stays named in the environment as it is
    std::string pattern = std::string(temporary_root()) + "/vapora-keys-XXXXXX";
    if (!mkdtemp(pattern.data())) return; // the keys are lost, as with a private buffer
    handOverDirectory = pattern;
    handOverFile = handOverDirectory + "/keyboard";
    const int fd =
        open(handOverFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && write(fd, keyboard_area(), keyboardAreaBytes) ==
                                        static_cast<ssize_t>(keyboardAreaBytes);
    if (fd >= 0) close(fd);
    if (!written) {
        keyboard_hand_over_cancel();
        return;
    }
    setenv(sharedKeyboardVariable, handOverFile.c_str(), 1);
    setenv(handOverVariable, "1", 1);
}

void keyboard_hand_over_cancel() {
    if (handOverDirectory.empty()) return;
    unlink(handOverFile.c_str());
    rmdir(handOverDirectory.c_str());
    unsetenv(sharedKeyboardVariable);
    unsetenv(handOverVariable);
    handOverDirectory.clear();
    handOverFile.clear();
}
