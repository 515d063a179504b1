// A stand-in for the presentation program `show`, for the launcher's tests. Copied into a work
// directory as ./show, it appends what it sees to ./show.log and does what ./show.scenario asks
// of the current run. It keeps its own reading of the shared keyboard buffer (36 bytes: head,
// tail, sixteen slots, little-endian words at offsets 0x1A..0x3C), apart from both the launcher
// and the simulator, so that a fault in either layout shows.
//
// Scenario lines: RUN COMMAND ARGS, RUN the run's number from 1 or "*" for every run; "#" starts
// a comment. A run that no line names just reads its keys. Commands:
//   read               reads every waiting key, as the BIOS does, and logs "key WORD"
//   dump               logs the pointers and the sixteen slots
//   slot N WORD        writes WORD into the N-th slot (1 to 16), as a leftover keystroke
//   type WORD...       puts the words into the ring at the tail, as typed keys
//   modes              logs the kind, size, owner and modes of the buffer file and its directory
//   path FILE          writes the buffer file's path into FILE
//   replay SCRIPT      runs $SHOW_FIXTURE_REPLAY on SCRIPT here and logs its output and status
//   replay-kill SCRIPT the same, but kills it with SIGKILL at its first "state" line
//   truncate           cuts the buffer file to 0 bytes, as any program of the user can, and
//                      lets go of it
//   env NAME           logs the value of the environment variable NAME, or that it is unset
//   touch FILE         creates FILE
//   wait-file FILE     sleeps until FILE exists (at most 60 s)
//   exit STATUS        ends at once with STATUS
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int areaBytes = 36;
constexpr int headIndex = 0; // byte indices into the area
constexpr int tailIndex = 2;
constexpr int firstSlotOffset = 0x1E;
constexpr int lastSlotOffset = 0x3C;

FILE* logFile = nullptr;
uint8_t* area = nullptr;
std::string bufferPath;

void log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(logFile, format, args);
    va_end(args);
    std::fputc('\n', logFile);
    std::fflush(logFile);
}

uint16_t word_at(int byteIndex) {
    return static_cast<uint16_t>(area[byteIndex] | (area[byteIndex + 1] << 8));
}

void set_word_at(int byteIndex, uint16_t word) {
    area[byteIndex] = static_cast<uint8_t>(word & 0xFF);
    area[byteIndex + 1] = static_cast<uint8_t>(word >> 8);
}

int index_of_offset(int offset) {
    return offset - 0x1A;
}

int next_slot(int offset) {
    return offset == lastSlotOffset ? firstSlotOffset : offset + 2;
}

int run_number() {
    int runs = 0;
    if (FILE* file = std::fopen("show.runs", "r")) {
        if (std::fscanf(file, "%d", &runs) != 1) runs = 0;
        std::fclose(file);
    }
    ++runs;
    if (FILE* file = std::fopen("show.runs", "w")) {
        std::fprintf(file, "%d\n", runs);
        std::fclose(file);
    }
    return runs;
}

void attach_buffer() {
    const char* path = std::getenv("VAPORA_KEYBOARD_BUFFER");
    if (!path) return;
    bufferPath = path;
    const int fd = open(path, O_RDWR);
    if (fd < 0) return;
    void* mapped = mmap(nullptr, areaBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (mapped != MAP_FAILED) area = static_cast<uint8_t*>(mapped);
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(" \t\r\n", at);
        if (start == std::string::npos) break;
        size_t end = line.find_first_of(" \t\r\n", start);
        if (end == std::string::npos) end = line.size();
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

std::vector<std::vector<std::string>> commands_for(int run) {
    std::vector<std::vector<std::string>> commands;
    FILE* file = std::fopen("show.scenario", "r");
    if (!file) return commands;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::string line = buffer;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::vector<std::string> words = split(line);
        if (words.size() < 2) continue;
        if (words[0] != "*" && std::atoi(words[0].c_str()) != run) continue;
        words.erase(words.begin());
        commands.push_back(words);
    }
    std::fclose(file);
    return commands;
}

void read_keys() {
    for (;;) {
        const int head = word_at(headIndex);
        if (head == word_at(tailIndex)) return;
        if (head < firstSlotOffset || head > lastSlotOffset || (head & 1)) {
            log_line("bad head %04x", head);
            return;
        }
        log_line("key %04x", word_at(index_of_offset(head)));
        set_word_at(headIndex, static_cast<uint16_t>(next_slot(head)));
    }
}

void dump_buffer() {
    std::string slots;
    for (int offset = firstSlotOffset; offset <= lastSlotOffset; offset += 2) {
        char word[8];
        std::snprintf(word, sizeof word, " %04x", word_at(index_of_offset(offset)));
        slots += word;
    }
    log_line("buffer head %02x tail %02x slots%s", word_at(headIndex), word_at(tailIndex),
             slots.c_str());
}

void type_word(uint16_t word) {
    const int tail = word_at(tailIndex);
    const int next = next_slot(tail);
    if (next == word_at(headIndex)) {
        log_line("dropped %04x", word);
        return;
    }
    set_word_at(index_of_offset(tail), word);
    set_word_at(tailIndex, static_cast<uint16_t>(next));
}

std::string describe(const char* what, const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return std::string(what) + " missing";
    const char* kind = S_ISREG(info.st_mode)   ? "file"
                       : S_ISDIR(info.st_mode) ? "directory"
                                               : "other";
    char size[32] = "";
    if (S_ISREG(info.st_mode))
        std::snprintf(size, sizeof size, " size %lld", static_cast<long long>(info.st_size));
    char text[160];
    std::snprintf(text, sizeof text, "%s %s mode %04o%s %s", what, kind,
                  static_cast<unsigned>(info.st_mode & 07777), size,
                  info.st_uid == getuid() ? "mine" : "not mine");
    return text;
}

void log_modes() {
    const size_t slash = bufferPath.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : bufferPath.substr(0, slash);
    log_line("%s", describe("buffer", bufferPath).c_str());
    log_line("%s", describe("its", directory).c_str());
}

void run_replay(const std::string& script, bool killAtState) {
    const char* replay = std::getenv("SHOW_FIXTURE_REPLAY");
    if (!replay) {
        log_line("no SHOW_FIXTURE_REPLAY");
        return;
    }
    int pipeEnds[2] = {-1, -1};
    if (pipe(pipeEnds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    const char* const argv[] = {replay, "--dir", ".", script.c_str(), nullptr};
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, replay, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        log_line("replay cannot be run");
        return;
    }
    // Line by line; of a state (the lines from "{" to "}") only the key of the menu in use is
    // logged. When asked to, the replay is killed at the end of the first one, while it is stuck
    // writing the output that follows into the full pipe.
    FILE* output = fdopen(pipeEnds[0], "r");
    char line[65536];
    bool inState = false;
    int menuKey = -1;
    while (std::fgets(line, sizeof line, output)) {
        line[std::strcspn(line, "\n")] = '\0';
        if (!inState && std::strcmp(line, "{") == 0) {
            inState = true;
            menuKey = -1;
            continue;
        }
        if (!inState) {
            log_line("replay| %s", line);
            continue;
        }
        constexpr const char* menuKeyField = "  \"activeMenuKey\": ";
        if (std::strncmp(line, menuKeyField, std::strlen(menuKeyField)) == 0)
            menuKey = std::atoi(line + std::strlen(menuKeyField));
        if (std::strcmp(line, "}") != 0) continue;
        inState = false;
        log_line("replay| state activeMenuKey=%d", menuKey);
        if (killAtState) {
            kill(child, SIGKILL);
            break;
        }
    }
    std::fclose(output);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) log_line("replay exit %d", WEXITSTATUS(status));
    if (WIFSIGNALED(status)) log_line("replay killed by signal %d", WTERMSIG(status));
}

void wait_for_file(const std::string& path) {
    for (int i = 0; i < 6000; ++i) {
        if (access(path.c_str(), F_OK) == 0) return;
        const timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    log_line("timed out waiting for %s", path.c_str());
}

void run_command(const std::vector<std::string>& command) {
    const std::string& name = command[0];
    const size_t count = command.size();
    if (!area && name != "exit" && name != "touch" && name != "wait-file" && name != "env") {
        log_line("%s: no keyboard buffer", name.c_str());
        return;
    }
    if (name == "read") {
        read_keys();
    } else if (name == "dump") {
        dump_buffer();
    } else if (name == "slot" && count == 3) {
        const int n = std::atoi(command[1].c_str());
        if (n >= 1 && n <= 16)
            set_word_at(index_of_offset(firstSlotOffset + 2 * (n - 1)),
                        static_cast<uint16_t>(std::strtoul(command[2].c_str(), nullptr, 16)));
    } else if (name == "type") {
        for (size_t i = 1; i < count; ++i)
            type_word(static_cast<uint16_t>(std::strtoul(command[i].c_str(), nullptr, 16)));
    } else if (name == "modes") {
        log_modes();
    } else if (name == "path" && count == 2) {
        if (FILE* file = std::fopen(command[1].c_str(), "w")) {
            std::fprintf(file, "%s\n", bufferPath.c_str());
            std::fclose(file);
        }
    } else if ((name == "replay" || name == "replay-kill") && count == 2) {
        run_replay(command[1], name == "replay-kill");
    } else if (name == "truncate") {
        munmap(area, areaBytes);
        area = nullptr;
        if (truncate(bufferPath.c_str(), 0) != 0) log_line("truncate: %s", std::strerror(errno));
    } else if (name == "env" && count == 2) {
        const char* value = std::getenv(command[1].c_str());
        if (value)
            log_line("env %s=%s", command[1].c_str(), value);
        else
            log_line("env %s unset", command[1].c_str());
    } else if (name == "touch" && count == 2) {
        if (FILE* file = std::fopen(command[1].c_str(), "w")) std::fclose(file);
    } else if (name == "wait-file" && count == 2) {
        wait_for_file(command[1]);
    } else if (name == "exit" && count == 2) {
        std::exit(std::atoi(command[1].c_str()));
    } else {
        log_line("unknown command %s", name.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    logFile = std::fopen("show.log", "a");
    if (!logFile) return 1;
    const int run = run_number();
    std::string arguments;
    for (int i = 0; i < argc; ++i)
        arguments += std::string(i ? " " : "") + argv[i];
    attach_buffer();
    log_line("run %d: %s%s", run, arguments.c_str(), area ? "" : " (no keyboard buffer)");
    std::vector<std::vector<std::string>> commands = commands_for(run);
    if (commands.empty()) commands.push_back({"read"});
    for (const std::vector<std::string>& command : commands)
        run_command(command);
    return 0;
}
