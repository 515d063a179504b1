// The headless host: virtual time and keys from a script. The script runs at the program's idle
// points, where a real user would act: when the program blocks on an empty keyboard ring and at
// the end of a main-loop pass with no key waiting.
//
//   vapora-replay [--dir DIR] SCRIPT
//   vapora-replay [--dir DIR] --lesson FILE
//
// One command a line: key NAME [COUNT], type TEXT, wait MS, wait-clock HH:MM:SS,
// shot PAGE FILE, shot43 PAGE FILE, csv FILE, screen PAGE, colours PAGE, state,
// machine KEY=VALUE..., fail-alloc N, with PAGE 0, 1 or visual. '#' begins a comment, except
// in the text of `type`, which is the whole rest of its line. Status 2: a bad command line or
// script line; 3: a wait-clock while nothing can move the clock; 4: a shot or csv that could not
// be written, or a standard output that could not; otherwise the program's own exit status. A
// lesson (docs/lessons.md) plays with every Next pressed at once and its expect lines checked:
// status 0 when all hold, 1 when not.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "hosts/common/picture_file.h"
#include "hosts/common/program_options.h"
#include "hosts/common/user_agent_option.h"
#include "hosts/posix/exec.h"
#include "lessons/lesson_help.h"
#include "lessons/lesson_list.h"
#include "lessons/lesson_run.h"
#include "platform/printable_text.h"
#include "hosts/replay/replay_claims.h"
#include "hosts/replay/replay_script.h"
#include "hosts/replay/replay_shot.h"
#include "hosts/replay/replay_state.h"
#include "hosts/replay/replay_text_view.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/printable_text.h"
#include "platform/shared_keyboard.h"
#include "platform/standard_streams.h"
#include "body/body_choice.h"
#include "recorder/run_csv.h"
#include "shell/simulation.h"

namespace {

constexpr int ringCapacity = 15; // the BIOS ring keeps one of its sixteen slots free
constexpr int stuckStatus = 3;   // a wait-clock that the stopped clock can never satisfy
constexpr int writeStatus = 4;   // a shot or csv that could not be written whole
constexpr int claimStatus = 1;   // a lesson's claim that does not hold

enum class IdlePoint { runningPass, stoppedPass, blockedOnKey };

struct ReplayDriver {
    std::string scriptName; // as given, for messages
    std::string scriptPath; // absolute, for the restart
    std::string directory;  // absolute working directory, for the restart
    std::string programName = "vapora-replay";
    std::vector<ReplayCommand> commands;
    size_t nextCommand = 0;
    int currentLine = 0; // the line whose events the program is handling now

    int64_t nowUs = 0;
    int64_t lastRunningPassUs = -1;
    uint8_t modelByte = modelByteAt;
    uint16_t equipmentWord = equipmentCoprocessor;
    uint16_t speedCount = 65535;

    bool waitPending = false;
    int64_t waitTargetUs = 0;
    bool clockWaitPending = false;
    int32_t clockTargetSeconds = 0;
    int keysLeft = 0; // of the current key line, still to go in
    uint16_t keyWord = 0;
    std::string typeText; // of the current type line
    std::string userAgent; // --user-agent's argument, handed on at a restart
    size_t typeNext = 0;

    bool lessonMode = false; // --lesson: the script is a lesson
    long lessonClaims = 0;   // checked so far, before a restart too
    long lessonFailures = 0;
};
ReplayDriver driver;

// Whether everything printed on standard output so far has reached it; one line on standard
// error when it has not, since the states and screens a caller compares were lost.
bool output_written() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    std::fprintf(stderr, "vapora-replay: cannot write to standard output: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return false;
}

[[noreturn]] void stop_with(int status) {
    if (!output_written() && status == 0) status = writeStatus;
    std::fflush(stderr);
    std::_Exit(status);
}

const char replayUsage[] =
    "Usage: vapora-replay [--dir DIR] [--user-agent sevoflurane|desflurane|FILE] SCRIPT\n"
    "       vapora-replay [--dir DIR] --lesson FILE\n"
    "       vapora-replay --help | --version\n"
    "Runs the simulator headless on virtual time, with the keys and checks of a script.\n"
    "\n"
    "SCRIPT holds one command a line: key NAME [COUNT], type TEXT, wait MS,\n"
    "wait-clock HH:MM:SS, shot PAGE FILE, shot43 PAGE FILE, csv FILE, screen PAGE,\n"
    "colours PAGE, state, machine KEY=VALUE..., fail-alloc N, model body|classic; PAGE is\n"
    "0, 1 or visual, and # begins a comment. model body runs the body model instead of the\n"
    "classic one. shot writes the page at 640x350, shot43 at 1280x960 as the window's\n"
    "Print Screen saves it.\n"
    "--lesson plays a lesson file at once, every Next pressed, and checks its expect lines.\n"
    "The same script and files give the same output, byte for byte, far faster than real\n"
    "time.\n"
    "\n"
    "Options:\n"
    "  --dir DIR    run in DIR instead of the current directory\n"
    VAPORA_USER_AGENT_USAGE
    VAPORA_STANDARD_OPTIONS_USAGE
    "\n"
    VAPORA_USER_AGENT_FILE_USAGE
    "\n"
    VAPORA_DATA_FILES_USAGE
    "\n"
    "Exit status:\n"
    "  0            the script ended, or Quit Program was chosen; every claim of a lesson holds\n"
    "  1            a claim of a lesson does not hold\n"
    "  2            a bad command line, or a script or lesson that cannot be read or has a bad\n"
    "               line\n"
    "  3            a wait-clock that nothing can bring the clock to\n"
    "  4            a shot or csv file, or the standard output, that cannot be\n"
    "               written\n"
    "  other        the program's own exit status\n";

[[noreturn]] void usage_error(const char* message) {
    print_usage_error("vapora-replay", message, replayUsage);
    stop_with(usageStatus);
}

[[noreturn]] void line_error(int lineNumber, const std::string& message, int status) {
    std::fflush(stdout);
    // The message quotes the script's text through printable_text already.
    std::fprintf(stderr, "vapora-replay: %s:%d: %s\n", printable_text(driver.scriptName).c_str(),
                 lineNumber, message.c_str());
    stop_with(status);
}

std::string absolute_path(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX] = {};
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

void read_script(int resumeLine) {
    FILE* file = std::fopen(driver.scriptPath.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "vapora-replay: cannot read script %s: %s\n",
                     printable_text(driver.scriptName).c_str(), std::strerror(errno));
        stop_with(usageStatus);
    }
    std::string content;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        content.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        std::fprintf(stderr, "vapora-replay: cannot read script %s\n",
                     printable_text(driver.scriptName).c_str());
        stop_with(usageStatus);
    }

    ReplayScript script;
    ReplayScriptError error;
    if (!parse_replay_script(content, resumeLine, script, error))
        line_error(error.lineNumber, error.message, usageStatus);
    driver.commands = script.commands;
    driver.modelByte = script.modelByte;
    driver.equipmentWord = script.equipmentWord;
    driver.speedCount = script.speedCount;
    if (!script.modelName.empty()) body_choose_model(script.modelName.c_str());
    // A restart is a fresh start on the same machine; the failure was planned for the first run
    // only.
    if (resumeLine == 0 && script.startFailNth > 0) dos_fail_allocation(script.startFailNth);
}

// The recorded run so far, as the window's Ctrl+S saves it; FILE is replaced, like a shot's.
void write_csv(const ReplayCommand& command) {
    std::vector<uint8_t> bytes;
    run_csv_bytes(bytes);
    const int error = write_file_replacing(command.text.c_str(), bytes);
    if (error != 0)
        line_error(command.lineNumber,
                   "csv: cannot write " + printable_text(command.text) + ": " +
                       std::strerror(error),
                   writeStatus);
}

void put_key_burst() {
    const int burst = driver.keysLeft < ringCapacity ? driver.keysLeft : ringCapacity;
    for (int i = 0; i < burst; ++i)
        keyboard_ring_put(driver.keyWord);
    driver.keysLeft -= burst;
}

void put_typed_character() {
    uint16_t word = 0;
    key_word_for_char(driver.typeText[driver.typeNext++], word);
    keyboard_ring_put(word);
}

// Starts one command: a key, a typed text or a wait is then carried out by run_script; the
// checks and outputs happen at once.
void run_command(const ReplayCommand& command) {
    switch (command.kind) {
    case ReplayCommandKind::key:
        driver.keyWord = command.keyWord;
        driver.keysLeft = command.keyCount;
        break;
    case ReplayCommandKind::type:
        driver.typeText = command.text;
        driver.typeNext = 0;
        break;
    case ReplayCommandKind::wait:
        driver.waitPending = true;
        driver.waitTargetUs = driver.nowUs + command.waitMs * 1000;
        break;
    case ReplayCommandKind::waitClock:
        driver.clockWaitPending = true;
        driver.clockTargetSeconds = command.clockSeconds;
        break;
    case ReplayCommandKind::shot:
    case ReplayCommandKind::shot43: {
        const bool fourByThree = command.kind == ReplayCommandKind::shot43;
        const int error = fourByThree
                              ? write_replay_shot43(command.page, command.text.c_str())
                              : write_replay_shot(command.page, command.text.c_str());
        if (error != 0)
            line_error(command.lineNumber,
                       std::string(fourByThree ? "shot43" : "shot") + ": cannot write " +
                           printable_text(command.text) + ": " + std::strerror(error),
                       writeStatus);
        break;
    }
    case ReplayCommandKind::csv:
        write_csv(command);
        break;
    case ReplayCommandKind::screen:
    case ReplayCommandKind::colours:
        print_text_view(command);
        break;
    case ReplayCommandKind::state:
        print_replay_state();
        break;
    case ReplayCommandKind::failAlloc:
        dos_fail_allocation(command.failNth);
        break;
    case ReplayCommandKind::machine:
    case ReplayCommandKind::model:
        break; // refused when the script was read
    }
}

void claim_failed(int lineNumber, const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "vapora-replay: %s:%d: %s\n", printable_text(driver.scriptName).c_str(),
                 lineNumber, message.c_str());
    ++driver.lessonFailures;
}

// The quote lines of a lesson against the help text's exercise it names.
void check_lesson_quotes() {
    const Lesson& lesson = lessonRun.lesson;
    if (lesson.exercise == 0) return;
    std::string helpText;
    if (FILE* file = dos_open_data_file(lesson_help_file_name(lesson.model))) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            helpText.append(buffer, got);
        std::fclose(file);
    }
    const std::string exercise = help_exercise_text(helpText, lesson.exercise);
    for (const LessonAction& action : lesson.actions) {
        if (action.quote.empty()) continue;
        ++driver.lessonClaims;
        const std::string where = std::string("quote: the ") +
                                  (lesson.model == "body" ? "body model's " : "") +
                                  "help text's exercise " + std::to_string(lesson.exercise);
        if (exercise.empty())
            claim_failed(action.quoteLine, where + " is not in the help text");
        else if (!help_text_holds(exercise, action.quote))
            claim_failed(action.quoteLine, where + " does not say this");
        else if (!quote_holds_number(action.quote, action.claim.numberText))
            claim_failed(action.quoteLine, "quote: does not hold the number " +
                                               action.claim.numberText +
                                               " of the expect line above it");
    }
}

void check_claim(const LessonAction& action) {
    ++driver.lessonClaims;
    std::string seen;
    if (!replay_claim_holds(action.claim, seen))
        claim_failed(action.line, "expect " + printable_text(action.text) + ": seen " + seen);
}

[[noreturn]] void end_lesson() {
    const std::string name = printable_text(driver.scriptName);
    if (driver.lessonFailures == 0) {
        std::printf("lesson %s: all %ld claims hold\n", name.c_str(), driver.lessonClaims);
        stop_with(0);
    }
    std::printf("lesson %s: %ld of %ld claims do not hold\n", name.c_str(), driver.lessonFailures,
                driver.lessonClaims);
    stop_with(claimStatus);
}

// A lesson from an idle point: every step and answer is read at once, the claims are checked
// as they come.
void run_lesson(IdlePoint idle) {
    const LessonIdle lessonIdle = idle == IdlePoint::runningPass   ? LessonIdle::runningPass
                                  : idle == IdlePoint::stoppedPass ? LessonIdle::stoppedPass
                                                                   : LessonIdle::blockedOnKey;
    for (;;) {
        switch (lesson_run_idle(lessonIdle, driver.nowUs)) {
        case LessonEvent::carryOn:
            return;
        case LessonEvent::pause:
        case LessonEvent::reveal:
            lesson_run_go_on();
            break;
        case LessonEvent::expect:
            check_claim(lessonRun.lesson.actions[lessonRun.action]);
            break;
        case LessonEvent::finished:
            end_lesson();
        case LessonEvent::stuck: {
            const LessonAction& action = lessonRun.lesson.actions[lessonRun.action];
            line_error(action.line,
                       "wait: the simulated clock stands still at " +
                           replay_clock_text(replay_clock_seconds()) +
                           (idle == IdlePoint::blockedOnKey ? " while the program waits for a key"
                                                            : " while the simulation is stopped"),
                       stuckStatus);
        }
        }
    }
}

// Runs the script from an idle point until the program has something to do: a key to handle,
// or, while the simulation runs, time still to pass.
void run_script(IdlePoint idle) {
    if (driver.lessonMode) {
        run_lesson(idle);
        return;
    }
    if (idle == IdlePoint::runningPass) {
        // A pass that took no virtual time (no paced step) still takes time on a real machine;
        // without this a wait could never end.
        if (driver.nowUs == driver.lastRunningPassUs)
            driver.nowUs = (driver.nowUs / basePeriodUs + 1) * basePeriodUs;
        driver.lastRunningPassUs = driver.nowUs;
    }
    for (;;) {
        if (driver.waitPending) {
            if (driver.nowUs < driver.waitTargetUs) {
                if (idle == IdlePoint::runningPass) return;
                driver.nowUs = driver.waitTargetUs; // nothing runs: the time passes at once
            }
            driver.waitPending = false;
        }
        if (driver.clockWaitPending) {
            if (replay_clock_seconds() < driver.clockTargetSeconds) {
                if (idle == IdlePoint::runningPass) return;
                line_error(
                    driver.currentLine,
                    "wait-clock " + replay_clock_text(driver.clockTargetSeconds) +
                        ": the simulated clock stands still at " +
                        replay_clock_text(replay_clock_seconds()) +
                        (idle == IdlePoint::blockedOnKey ? " while the program waits for a key"
                                                         : " while the simulation is stopped"),
                    stuckStatus);
            }
            driver.clockWaitPending = false;
        }
        if (driver.keysLeft > 0) {
            put_key_burst();
            return;
        }
        if (driver.typeNext < driver.typeText.size()) {
            put_typed_character();
            return;
        }
        if (driver.nextCommand >= driver.commands.size()) {
            std::fputs("end of script\n", stdout);
            stop_with(0);
        }

        const ReplayCommand& command = driver.commands[driver.nextCommand++];
        driver.currentLine = command.lineNumber;
        run_command(command);
    }
}

} // namespace

void host_start(int argc, char** argv) {
    // Before any file is opened. Without a standard output the script's states and screens
    // would be lost: that ends the run at once.
    if (standard_streams_open() & standardOutputWasClosed) {
        std::fputs("vapora-replay: standard output is closed; the script's output cannot be "
                   "written\n",
                   stderr);
        stop_with(writeStatus);
    }
    // The keyboard buffer shared with a launcher, before anything can look at a key.
    keyboard_attach_shared_from_environment();
    std::string directory;
    std::string script;
    int resumeLine = 0;
    long lessonResume = -1; // the action a restarted lesson goes on after
    std::string shownName;
    if (argc > 0 && argv[0]) driver.programName = argv[0];
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (is_help_option(argv[i])) {
            stop_with(print_help("vapora-replay", replayUsage));
        } else if (is_version_option(argv[i])) {
            stop_with(print_version("vapora-replay"));
        } else if (arg == "--dir") {
            if (i + 1 >= argc) usage_error("--dir needs a directory");
            directory = argv[++i];
        } else if (arg == userAgentOption) {
            if (i + 1 >= argc) usage_error("--user-agent needs sevoflurane, desflurane or a file");
            driver.userAgent = argv[++i];
        } else if (arg == "--resume") {
            // Given by a restart: the line the fresh process goes on from.
            char* end = nullptr;
            const long line = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (i + 1 >= argc || *end != '\0' || line < 1 || line > INT_MAX)
                usage_error("--resume needs a line number");
            resumeLine = static_cast<int>(line);
            ++i;
        } else if (arg == "--lesson") {
            if (i + 1 >= argc) usage_error("--lesson needs a lesson file");
            if (!script.empty()) usage_error("only one script can be run");
            driver.lessonMode = true;
            script = argv[++i];
        } else if (arg == "--lesson-name") {
            // Given by a restart of a lesson: its name as the user gave it, for the messages.
            if (i + 1 >= argc) usage_error("--lesson-name needs a name");
            shownName = argv[++i];
        } else if (arg == "--lesson-resume" || arg == "--lesson-tally") {
            // Given by a restart of a lesson: where it goes on, and its claims so far.
            const int values = arg == "--lesson-resume" ? 1 : 2;
            long numbers[2] = {};
            for (int v = 0; v < values; ++v) {
                char* end = nullptr;
                numbers[v] = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
                if (i + 1 >= argc || *end != '\0' || numbers[v] < 0 || numbers[v] >= INT_MAX)
                    usage_error((arg + " needs a number").c_str());
                ++i;
            }
            if (values == 1) {
                lessonResume = numbers[0];
            } else {
                driver.lessonClaims = numbers[0];
                driver.lessonFailures = numbers[1];
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            usage_error(("unknown option " + printable_text(arg)).c_str());
        } else if (script.empty()) {
            script = arg;
        } else {
            usage_error("only one script can be run");
        }
    }
    if (script.empty()) usage_error("no script given");

    // A user agent file is read from the directory the driver was started in, like the script.
    if (!driver.userAgent.empty()) {
        std::string error;
        if (!define_user_agent_from_argument(driver.userAgent.c_str(), error)) {
            std::fprintf(stderr, "vapora-replay: %s\n", printable_text(error).c_str());
            stop_with(usageStatus);
        }
        if (!is_user_agent_preset(driver.userAgent.c_str()))
            driver.userAgent = absolute_path(driver.userAgent);
    }
    driver.scriptName = shownName.empty() ? script : shownName;
    if (driver.lessonMode) {
        std::string found; // a shipped lesson may be named without its folder
        find_lesson(script, found);
        script = found;
    }
    driver.scriptPath = absolute_path(script);
    if (!directory.empty() && chdir(directory.c_str()) != 0) {
        std::fprintf(stderr, "vapora-replay: cannot change to directory %s: %s\n",
                     printable_text(directory).c_str(), std::strerror(errno));
        stop_with(usageStatus);
    }
    driver.directory = absolute_path(".");
    if (!driver.lessonMode) {
        read_script(resumeLine);
        return;
    }
    std::string error;
    if (!read_lesson_file(driver.scriptPath, driver.scriptName, lessonRun.lesson, error)) {
        std::fprintf(stderr, "vapora-replay: %s\n", error.c_str());
        stop_with(usageStatus);
    }
    lessonRun.path = driver.scriptPath;
    // Before start-up, as a script's model line; a restart reads the lesson and chooses again.
    if (!lessonRun.lesson.model.empty()) body_choose_model(lessonRun.lesson.model.c_str());
    if (lessonResume < 0) {
        lesson_run_start();
        check_lesson_quotes();
    } else {
        lesson_run_resume(static_cast<size_t>(lessonResume));
    }
}

int64_t host_clock_us() {
    return driver.nowUs;
}

void host_sleep_until_us(int64_t us) {
    if (us > driver.nowUs) driver.nowUs = us;
}

void host_poll_events() {}

void host_wait_for_key() {
    if (!keyboard_ring_empty()) return;
    run_script(IdlePoint::blockedOnKey);
}

void host_pass_end(bool running, int64_t) {
    if (console_key_waiting()) return; // the next pass handles it
    run_script(running ? IdlePoint::runningPass : IdlePoint::stoppedPass);
}

uint8_t host_model_byte() {
    return driver.modelByte;
}

uint16_t host_equipment_word() {
    return driver.equipmentWord;
}

uint16_t host_speed_test_count() {
    return driver.speedCount;
}

void host_exit(int status, const char* cause) {
    status &= 0xFF;
    std::printf("exit %d\n", status);
    std::fflush(stdout);
    print_exit_cause(status, cause);
    stop_with(status);
}

void host_exec_self() {
    if (driver.lessonMode) {
        // The fresh process goes on after the action whose keys asked for the restart.
        const std::string action = std::to_string(lessonRun.action);
        const std::string claims = std::to_string(driver.lessonClaims);
        const std::string failures = std::to_string(driver.lessonFailures);
        const char* const args[] = {driver.programName.c_str(), "--dir", driver.directory.c_str(),
                                    "--lesson-resume", action.c_str(), "--lesson-tally",
                                    claims.c_str(), failures.c_str(), "--lesson-name",
                                    driver.scriptName.c_str(), "--lesson",
                                    driver.scriptPath.c_str(), nullptr};
        exec_running_program(args);
        return;
    }
    // The fresh process starts the program again on the same machine and goes on with the
    // script after the line whose keys asked for the restart.
    // What the process printed would be lost with it.
    if (!output_written()) stop_with(writeStatus);
    const std::string resume = std::to_string(driver.currentLine + 1);
    const char* const plain[] = {
        driver.programName.c_str(), "--dir", driver.directory.c_str(), "--resume", resume.c_str(),
        driver.scriptPath.c_str(),  nullptr};
    const char* const withAgent[] = {driver.programName.c_str(),
                                     "--dir",
                                     driver.directory.c_str(),
                                     "--resume",
                                     resume.c_str(),
                                     userAgentOption,
                                     driver.userAgent.c_str(),
                                     driver.scriptPath.c_str(),
                                     nullptr};
    exec_running_program(driver.userAgent.empty() ? plain : withAgent);
}
