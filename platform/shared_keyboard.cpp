// The keyboard buffer shared through a file that the launcher made. The file is checked on the
// open descriptor, so what is used is what was checked, and a symbolic link is never followed.
#include "platform/shared_keyboard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

// keyboardHandOverVariable marks a buffer file that a restart made to carry its keys over: the
// new run removes it. Its value is the process id, which the replacing program keeps, and the
// file must lie in a directory of the name the restart gives its own; a variable inherited from
// another program, or one naming any other file, never makes a file go.
constexpr const char* handOverPrefix = "vapora-keys-";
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
    // The owner's read and write bits too: root may open a file that its modes keep read-only.
    return S_ISREG(info.st_mode) && info.st_size == keyboardAreaBytes && info.st_uid == getuid() &&
           (info.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR) &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string hand_over_mark() {
    return std::to_string(static_cast<long>(getpid()));
}

// The hand-over this program's previous run made: the mark it set, the file "keyboard" in a
// directory it named, which is a real one of this user with no access for anybody else.
bool own_hand_over(const std::string& file) {
    const char* mark = std::getenv(keyboardHandOverVariable);
    if (!mark || hand_over_mark() != mark) return false;
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos || file.compare(slash, std::string::npos, "/keyboard") != 0)
        return false;
    const std::string directory = file.substr(0, slash);
    const size_t nameStart = directory.rfind('/') + 1;
    if (directory.compare(nameStart, std::strlen(handOverPrefix), handOverPrefix) != 0)
        return false;
    struct stat info {};
    return lstat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & 07777) == 0700;
}

} // namespace

bool keyboard_attach_shared(const char* path) {
    // Relative paths are refused: the replay host changes directory and a restart may too.
    if (!path || path[0] != '/') return false;
    // O_NONBLOCK: a FIFO or a device put in the file's place must not hold the open up.
    const int fd = open(path, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    if (usable_buffer_file(fd) && keyboard_attach_file(fd)) return true;
    close(fd);
    return false;
}

void keyboard_attach_shared_from_environment() {
    const char* path = std::getenv(sharedKeyboardVariable);
    const bool handedOver = path && *path && own_hand_over(path);
    unsetenv(keyboardHandOverVariable); // whatever it was, it is not for the programs this one starts
    if (!path || !*path) return;
    if (keyboard_attach_shared(path)) {
        if (handedOver) {
            // A restart's own buffer: open now, so the file and its directory can go.
            const std::string file = path;
            unlink(file.c_str());
            rmdir(file.substr(0, file.rfind('/')).c_str());
            unsetenv(sharedKeyboardVariable);
        }
        return;
    }
    std::fprintf(stderr,
                 "vapora: %s does not name a keyboard buffer of this user; the keys stay in "
                 "this program\n",
                 sharedKeyboardVariable);
}

void keyboard_detach_shared() {
    keyboard_attach_area(nullptr);
}

void keyboard_hand_over_before_exec() {
    // A shared buffer stays named in the environment as it is.
    if (keyboard_file_attached()) return;
    std::string pattern = std::string(temporary_root()) + "/" + handOverPrefix + "XXXXXX";
    if (!mkdtemp(pattern.data())) return; // the keys are lost, as with a private buffer
    handOverDirectory = pattern;
    handOverFile = handOverDirectory + "/keyboard";
    const int fd =
        open(handOverFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Written whole and synced, so that a full filesystem fails here rather than in the new run.
    const bool written = fd >= 0 &&
                         write(fd, keyboard_area(), keyboardAreaBytes) ==
                             static_cast<ssize_t>(keyboardAreaBytes) &&
                         fsync(fd) == 0;
    if (fd >= 0) close(fd);
    if (!written || chmod(handOverDirectory.c_str(), 0700) != 0) {
        keyboard_hand_over_cancel();
        return;
    }
    setenv(sharedKeyboardVariable, handOverFile.c_str(), 1);
    setenv(keyboardHandOverVariable, hand_over_mark().c_str(), 1);
}

void keyboard_hand_over_cancel() {
    if (handOverDirectory.empty()) return;
    unlink(handOverFile.c_str());
    rmdir(handOverDirectory.c_str());
    unsetenv(sharedKeyboardVariable);
    unsetenv(keyboardHandOverVariable);
    handOverDirectory.clear();
    handOverFile.clear();
}
