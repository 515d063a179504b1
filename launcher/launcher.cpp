// The launcher: runs the presentation program ./show on "vapora", and on "vapora2" again for
// as long as an Esc keystroke is left in the keyboard buffer after a run. Before every run it
// places one Enter in the buffer, so that the presentation finds a key waiting.
//
// The PC's BIOS keyboard buffer is a file here, made by the launcher in a private directory and
// read and written by every program that shares it: the presentation, and a simulator it
// starts, find its path in VAPORA_KEYBOARD_BUFFER. The launcher takes the layout (36 bytes from
// offset 0x1A: head, tail and sixteen slots, little-endian words) and the variables' names from
// the platform's headers, and links nothing of the program but its stop-signal handling.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/printable_text.h"
#include "launcher/usage.h"
#include "platform/platform.h"
#include "platform/shared_keyboard.h"
#include "platform/standard_streams.h"
#include "platform/stop_signals.h"

extern char** environ;

namespace {

constexpr const char* showPath = "./show"; // the host's name for "show.exe"

constexpr uint16_t enterKeyWord = 0x000D; // character 13, scan code 0
constexpr uint16_t foundEscKeyWord = 0x0023; // "#": a found Esc is not found again

struct KeyboardBuffer {
    std::string directory; // empty while no file exists
    std::string file;
    int fd = -1; // the open file, read and written a word at a time
};
KeyboardBuffer keyboardBuffer;

// The launcher's own copy of the buffer: what it last read from the file or wrote there, and the
// whole buffer once no file can be used.
uint8_t privateArea[keyboardAreaBytes] = {};

// Words go through pread and pwrite rather than a mapping: a file cut short or on a full
// filesystem then fails a call, where a store into a mapping would kill the launcher.
void give_up_keyboard_file(const char* action, ssize_t result);

// Words are named by their offsets, 0x1A to 0x3C.
uint16_t keyboard_word(int offset) {
    const int index = offset - keyboardHeadOffset;
    uint8_t* p = privateArea + index;
    if (keyboardBuffer.fd < 0) return static_cast<uint16_t>(p[0] | (p[1] << 8));
    const ssize_t got = pread(keyboardBuffer.fd, p, 2, index);
    if (got != 2) give_up_keyboard_file("read", got);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void set_keyboard_word(int offset, uint16_t word) {
    // One two-byte write, so that a program sharing the buffer never sees half a word.
    const int index = offset - keyboardHeadOffset;
    uint8_t* p = privateArea + index;
    p[0] = static_cast<uint8_t>(word & 0xFF);
    p[1] = static_cast<uint8_t>(word >> 8);
    if (keyboardBuffer.fd < 0) return;
    const ssize_t put = pwrite(keyboardBuffer.fd, p, 2, index);
    if (put != 2) give_up_keyboard_file("written", put);
}

// Writing the file whole gives it its blocks now: a sparse file on a full filesystem would fail
// only at the first key.
bool fill_buffer_file(int fd) {
    const uint8_t zeros[keyboardAreaBytes] = {};
    return fchmod(fd, 0600) == 0 && pwrite(fd, zeros, sizeof zeros, 0) == keyboardAreaBytes &&
           fsync(fd) == 0;
}

bool make_buffer_in(const char* base) {
    // Only an absolute directory: a relative one would name another place after a chdir.
    if (!base || base[0] != '/') return false;
    std::string directory = std::string(base) + "/vapora-keyboard-XXXXXX";
    if (!mkdtemp(directory.data())) return false;
    // mkdtemp asks for 0700, which a umask can narrow; the modes are set whole, to be sure.
    const std::string file = directory + "/keyboard";
    int fd = -1;
    if (chmod(directory.c_str(), 0700) == 0)
        fd = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || !fill_buffer_file(fd)) {
        const int error = errno;
        if (fd >= 0) close(fd);
        unlink(file.c_str());
        rmdir(directory.c_str());
        errno = error;
        return false;
    }
    keyboardBuffer.directory = directory;
    keyboardBuffer.file = file;
    keyboardBuffer.fd = fd;
    return true;
}

void create_keyboard_buffer() {
    // Under the user's runtime directory when there is one, else the system's temporary one.
    const char* const bases[] = {std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), "/tmp"};
    for (const char* base : bases)
        if (make_buffer_in(base)) {
            setenv(sharedKeyboardVariable, keyboardBuffer.file.c_str(), 1);
            return;
        }
    std::fprintf(stderr,
                 "launcher: no keyboard buffer can be made (%s); the presentation "
                 "runs with a buffer of its own\n",
                 std::strerror(errno));
}

void remove_keyboard_buffer() {
    if (keyboardBuffer.directory.empty()) return;
    close(keyboardBuffer.fd);
    keyboardBuffer.fd = -1;
    unlink(keyboardBuffer.file.c_str());
    rmdir(keyboardBuffer.directory.c_str());
    keyboardBuffer.directory.clear();
    unsetenv(sharedKeyboardVariable);
}

// A call that failed (result -1, errno saying why) or moved fewer bytes than asked.
void give_up_keyboard_file(const char* action, ssize_t result) {
    std::fprintf(stderr,
                 "launcher: the keyboard buffer %s cannot be %s (%s); the presentation runs with "
                 "a buffer of its own\n",
                 printable_text(keyboardBuffer.file).c_str(), action,
                 result < 0 ? std::strerror(errno) : "its length has changed");
    remove_keyboard_buffer();
}

// Another program may cut the file short or replace its contents' length; a write into a file
// cut short would only make it longer, so its length is checked before each use.
void check_keyboard_file() {
    struct stat info {};
    if (keyboardBuffer.fd < 0) return;
    if (fstat(keyboardBuffer.fd, &info) != 0)
        give_up_keyboard_file("used", -1);
    else if (info.st_size != keyboardAreaBytes)
        give_up_keyboard_file("used", 0);
}

// One Enter waiting: head, tail and the first slot, one word at a time in this order. The other
// slots keep what they hold.
void prime_keyboard_buffer() {
    set_keyboard_word(keyboardHeadOffset, keyboardFirstSlot);
    set_keyboard_word(keyboardTailOffset, keyboardFirstSlot + 2);
    set_keyboard_word(keyboardFirstSlot, enterKeyWord);
}

// Every slot counts, read or not, between the pointers or not: the first Esc word found becomes
// "#" and the search stops there.
bool mark_found_esc() {
    for (int offset = keyboardFirstSlot; offset <= keyboardLastSlot; offset += 2)
        if (keyboard_word(offset) == keyWordEsc) {
            set_keyboard_word(offset, foundEscKeyWord);
            return true;
        }
    return false;
}

// Runs ./show with the presentation's name and waits for it. A program that cannot be run, or
// that fails, is passed over in silence: the Esc search goes on as after any run.
void run_show(const char* presentation) {
    const char* const argv[] = {"show", presentation, nullptr};
    pid_t child = 0;
    // posix_spawn, not posix_spawnp: the file in the current directory, never one from PATH.
    if (posix_spawn(&child, showPath, nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
        return;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return;
}

// Every signal that would end the launcher by default, apart from SIGKILL and the faults, which
// cannot be handled. An interrupt or hang-up reaches the presentation too. The launcher waits
// for it to end, then starts no further run, removes the buffer and ends by the same signal.
constexpr int launcherStopSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                       SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE};


} // namespace

int main(int argc, char** argv) {
    // Before any file is opened, and so that the programs it runs inherit open ones.
    standard_streams_open();
    answer_launcher_options(argc, argv); // returns when there is no argument
    stop_signals_catch_these(launcherStopSignals,
                             static_cast<int>(sizeof launcherStopSignals / sizeof(int)));
    // Names inherited from a caller are never the launcher's own: its children see only its
    // buffer, and no hand-over of another program's.
    unsetenv(sharedKeyboardVariable);
    unsetenv(keyboardHandOverVariable);
    create_keyboard_buffer();
    const char* presentation = "vapora";
    while (!stop_signal_caught()) {
        check_keyboard_file();
        prime_keyboard_buffer();
        run_show(presentation);
        if (stop_signal_caught()) break;
        check_keyboard_file();
        if (!mark_found_esc()) break;
        presentation = "vapora2";
    }
    remove_keyboard_buffer();
    if (stop_signal_caught()) stop_signal_end(stop_signal_caught());
    return 0;
}
