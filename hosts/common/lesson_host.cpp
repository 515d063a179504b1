#include "hosts/common/lesson_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/common/lesson_host_seam.h"
#include "lessons/lesson_run.h"
#include "platform/platform.h"

namespace {

constexpr int64_t never = INT64_MAX;
constexpr int64_t fallenBehindUs = 250000; // a pace that late starts again from now
constexpr int64_t unseenPumpUs = 20000;    // how often the host's events are taken, unseen
constexpr uint32_t captionRgb = 0xFFFFFF;
constexpr uint32_t questionRgb = 0x55FFFF; // light cyan
constexpr uint32_t answerRgb = 0xAAAAAA;
constexpr uint32_t chosenRgb = 0xFFFF55;   // yellow
constexpr uint32_t rightRgb = 0x55FF55;    // light green

enum class Request { none, next, back, stop };

struct HostLesson {
    bool active = false;  // started: the program's clock is the lesson's
    bool playing = false; // the lesson's keys and waits go on; false after Stop or the end
    bool bandShown = false;
    int64_t gotoStep = lessonNoStep; // Back: playing unseen up to this step's start
    bool waitingForNext = false;
    bool takenOver = false; // the student pressed a key of the program at this stop
    bool liveClock = false; // the clock follows the host's, as after Stop or a take-over
    int chosenAnswer = -1;
    int64_t clockUs = 0;
    int64_t offsetUs = 0; // host time minus program time, while paced or live
    Request request = Request::none;
    std::string endMessage;
    bool trace = false; // VAPORA_TRACE_LESSON=1: a line on standard error for each stop shown
    std::string resumeText, gotoText;
    int64_t lastPumpUs = 0;
    const char* pendingTrace = nullptr;
};
HostLesson hostLesson;

const LessonStep& current_step() {
    return lessonRun.lesson.steps[lessonRun.step];
}

// The trace line of the next band drawn: what it shows.
void trace(const char* what) {
    hostLesson.pendingTrace = what;
}

// The band for where the lesson stands.
LessonBand band_now() {
    LessonBand band;
    const Lesson& lesson = lessonRun.lesson;
    char status[64];
    std::snprintf(status, sizeof status, "step %zu of %zu", lessonRun.step + 1,
                  lesson.steps.size());
    band.status = status;
    band.nextEnabled = hostLesson.playing && hostLesson.waitingForNext;
    if (!hostLesson.playing) {
        band.lines.push_back({lesson.title, questionRgb});
        band.lines.push_back({hostLesson.endMessage, captionRgb});
        band.lines.push_back({"The program is yours. Back plays the last step again;", answerRgb});
        band.lines.push_back({"Stop closes this band.", answerRgb});
        band.status = "lesson over";
        return band;
    }
    const LessonStep& step = current_step();
    switch (step.kind) {
    case LessonStepKind::caption:
        for (const std::string& line : step.lines)
            band.lines.push_back({line, captionRgb});
        break;
    case LessonStepKind::pause:
        band.lines.push_back({"Your turn: the program's keys are yours.", captionRgb});
        band.lines.push_back({"Next (Space) goes on with the lesson.", answerRgb});
        break;
    case LessonStepKind::question:
        for (const std::string& line : step.lines)
            band.lines.push_back({line, questionRgb});
        for (size_t a = 0; a < step.answers.size(); ++a) {
            const bool right = static_cast<int>(a) == step.rightAnswer;
            const bool chosen = static_cast<int>(a) == hostLesson.chosenAnswer;
            uint32_t rgb = chosen ? chosenRgb : answerRgb;
            std::string text = std::to_string(a + 1) + "  " + step.answers[a];
            if (lessonRun.revealed && right) {
                rgb = rightRgb;
                text += chosen ? "  - right!" : "  - the answer";
            }
            band.lines.push_back({text, rgb});
        }
        break;
    }
    if (hostLesson.waitingForNext && step.kind == LessonStepKind::question && !lessonRun.revealed)
        band.status += "  (1-4 choose)";
    return band;
}

// VAPORA_TRACE_LESSON=1: "lesson step 2 of 5 shown: FIRST LINE" on standard error when the
// band of a stop has been drawn.
void print_trace(const LessonBand& band) {
    if (!hostLesson.trace || !hostLesson.pendingTrace) return;
    std::fprintf(stderr, "lesson %s %zu of %zu shown: %s\n", hostLesson.pendingTrace,
                 lessonRun.step + 1, lessonRun.lesson.steps.size(),
                 band.lines.empty() ? "" : band.lines[0].text.c_str());
    std::fflush(stderr);
    hostLesson.pendingTrace = nullptr;
}

void show_band() {
    hostLesson.bandShown = true;
    lesson_seam_band_changed();
}

// Back: a fresh program that plays the lesson unseen up to the step before this one (or up to
// this one's start, once its keys have begun).
[[noreturn]] void go_back() {
    size_t target = lessonRun.step;
    const bool atStart = hostLesson.waitingForNext && !lessonRun.revealed;
    if (hostLesson.playing && atStart && target > 0) --target;
    hostLesson.playing = true;
    hostLesson.gotoStep = static_cast<int64_t>(target);
    lessonRun.actionStarted = false; // a fresh run from the first step
    // A fresh start, not the program's Re-start, which the saved run would name.
    lesson_seam_restart();
    std::fprintf(stderr, "vapora: the lesson cannot go back: the program cannot restart\n");
    std::exit(1);
}

void stop_lesson(const char* message) {
    hostLesson.playing = false;
    hostLesson.waitingForNext = false;
    hostLesson.liveClock = true;
    hostLesson.endMessage = message;
    trace("over at");
    show_band();
}

// Stop: the first closes the lesson (the band stays, saying so); a second hides the band.
void stop_pressed() {
    if (hostLesson.playing) {
        stop_lesson("Lesson stopped.");
        return;
    }
    hostLesson.bandShown = false;
    lesson_seam_band_changed();
}

void act_on_request() {
    const Request request = hostLesson.request;
    hostLesson.request = Request::none;
    if (request == Request::back) go_back();
    if (request == Request::stop) stop_pressed();
}

// The lesson stands still at a step or an answer until Next, Back or Stop, or until the student
// presses a key of the program. Returns true for Next.
bool wait_for_next() {
    hostLesson.waitingForNext = true;
    hostLesson.chosenAnswer = lessonRun.revealed ? hostLesson.chosenAnswer : -1;
    show_band();
    trace(lessonRun.revealed ? "answer" : "step");
    for (;;) {
        lesson_seam_pump();
        if (hostLesson.request == Request::next) {
            hostLesson.request = Request::none;
            hostLesson.waitingForNext = false;
            hostLesson.offsetUs = lesson_seam_now_us() - hostLesson.clockUs;
            lesson_seam_band_changed();
            return true;
        }
        if (hostLesson.request != Request::none) {
            act_on_request();
            if (!hostLesson.playing) return false;
        }
        if (!keyboard_ring_empty()) {
            // A key of the program: the student drives it, on the host's clock, until Next.
            hostLesson.takenOver = true;
            hostLesson.liveClock = true;
            hostLesson.offsetUs = lesson_seam_now_us() - hostLesson.clockUs;
            return false;
        }
        lesson_seam_wait_until(never);
    }
}

} // namespace

void lesson_host_start(const std::string& path, const Lesson& lesson, int64_t resumeAction,
                         int64_t gotoStep) {
    lessonRun.lesson = lesson;
    lessonRun.path = path;
    if (resumeAction >= 0)
        lesson_run_resume(static_cast<size_t>(resumeAction));
    else
        lesson_run_start();
    hostLesson.active = true;
    hostLesson.playing = true;
    hostLesson.bandShown = true;
    hostLesson.gotoStep = gotoStep;
    const char* traceSetting = std::getenv("VAPORA_TRACE_LESSON");
    hostLesson.trace = traceSetting && std::strcmp(traceSetting, "1") == 0;
}

bool lesson_host_active() {
    return hostLesson.active;
}

bool lesson_host_band_shown() {
    return hostLesson.active && hostLesson.bandShown;
}

int64_t lesson_host_clock_us() {
    if (hostLesson.liveClock)
        hostLesson.clockUs =
            std::max(hostLesson.clockUs, lesson_seam_now_us() - hostLesson.offsetUs);
    return hostLesson.clockUs;
}

int64_t lesson_host_real_us(int64_t clockUs) {
    return clockUs == never ? never : clockUs + hostLesson.offsetUs;
}

void lesson_host_sleep_until(int64_t clockUs) {
    if (clockUs <= hostLesson.clockUs) {
        lesson_seam_pump();
        return;
    }
    if (hostLesson.gotoStep != lessonNoStep) {
        // Unseen, the lesson's time passes at once; the host still answers now and then.
        hostLesson.clockUs = clockUs;
        if (lesson_seam_now_us() - hostLesson.lastPumpUs > unseenPumpUs) {
            hostLesson.lastPumpUs = lesson_seam_now_us();
            lesson_seam_pump();
        }
        return;
    }
    const int64_t realUs = clockUs + hostLesson.offsetUs;
    for (;;) {
        lesson_seam_pump();
        if (hostLesson.request == Request::back || hostLesson.request == Request::stop)
            act_on_request();
        if (lesson_seam_now_us() >= realUs) break;
        lesson_seam_wait_until(realUs);
    }
    // A machine too slow to keep the pace goes on from now, never racing to catch up.
    if (lesson_seam_now_us() - realUs > fallenBehindUs) hostLesson.offsetUs = lesson_seam_now_us() - clockUs;
    hostLesson.clockUs = clockUs;
}

bool lesson_host_idle(bool blockedOnKey, bool running) {
    if (!hostLesson.active) return false;
    if (hostLesson.request != Request::none && hostLesson.request != Request::next)
        act_on_request();
    if (!hostLesson.playing) return false;
    if (hostLesson.takenOver) {
        if (hostLesson.request != Request::next) return false; // the student drives
        hostLesson.request = Request::none;
        hostLesson.takenOver = false;
        hostLesson.liveClock = false;
        hostLesson.waitingForNext = false;
        lesson_run_go_on();
        lesson_seam_band_changed();
    }
    const LessonIdle idle = blockedOnKey ? LessonIdle::blockedOnKey
                            : running    ? LessonIdle::runningPass
                                         : LessonIdle::stoppedPass;
    for (;;) {
        switch (lesson_run_idle(idle, hostLesson.clockUs)) {
        case LessonEvent::carryOn:
            return true;
        case LessonEvent::expect:
            break; // claims are for the test run, not the screen
        case LessonEvent::pause:
        case LessonEvent::reveal:
            if (hostLesson.gotoStep != lessonNoStep) {
                const bool before = static_cast<int64_t>(lessonRun.step) < hostLesson.gotoStep ||
                                    lessonRun.revealed;
                if (before) {
                    lesson_run_go_on();
                    break;
                }
                // Arrived: from here on the lesson is seen, paced from now.
                hostLesson.gotoStep = lessonNoStep;
                hostLesson.offsetUs = lesson_seam_now_us() - hostLesson.clockUs;
            }
            if (!wait_for_next()) return hostLesson.playing ? true : false;
            lesson_run_go_on();
            break;
        case LessonEvent::finished:
            hostLesson.gotoStep = lessonNoStep;
            hostLesson.offsetUs = lesson_seam_now_us() - hostLesson.clockUs;
            stop_lesson("End of the lesson.");
            return false;
        case LessonEvent::stuck:
            hostLesson.gotoStep = lessonNoStep;
            hostLesson.offsetUs = lesson_seam_now_us() - hostLesson.clockUs;
            stop_lesson("The lesson waits for time that cannot pass: the clock stands still.");
            return false;
        }
    }
}

bool lesson_host_press(LessonPress press) {
    if (!hostLesson.active || !hostLesson.bandShown) return false;
    switch (press) {
    case LessonPress::next:
        if (!hostLesson.waitingForNext) return false;
        if (hostLesson.playing) hostLesson.request = Request::next;
        return true;
    case LessonPress::back:
        hostLesson.request = Request::back;
        return true;
    case LessonPress::stop:
        hostLesson.request = Request::stop;
        return true;
    default:
        break;
    }
    const bool askingQuestion = hostLesson.playing && hostLesson.waitingForNext &&
                                !hostLesson.takenOver &&
                                current_step().kind == LessonStepKind::question &&
                                !lessonRun.revealed;
    if (!askingQuestion) return false;
    const int answer = static_cast<int>(press) - static_cast<int>(LessonPress::answer1);
    if (answer < static_cast<int>(current_step().answers.size())) {
        hostLesson.chosenAnswer = answer;
        lesson_seam_band_changed();
    }
    return true;
}

bool lesson_host_passes_key() {
    if (!hostLesson.active || !hostLesson.playing) return true;
    return hostLesson.waitingForNext || hostLesson.takenOver;
}

bool lesson_host_has_request() {
    return hostLesson.request != Request::none;
}

LessonBand lesson_host_band() {
    const LessonBand band = band_now();
    print_trace(band);
    return band;
}

int lesson_host_restart_arguments(const char* argv[], int room) {
    if (!hostLesson.active || !hostLesson.playing || room < 6) return 0;
    int count = 0;
    argv[count++] = "--lesson";
    argv[count++] = lessonRun.path.c_str();
    if (lessonRun.actionStarted) {
        hostLesson.resumeText = std::to_string(lessonRun.action);
        argv[count++] = "--lesson-resume";
        argv[count++] = hostLesson.resumeText.c_str();
    }
    if (hostLesson.gotoStep != lessonNoStep) {
        hostLesson.gotoText = std::to_string(hostLesson.gotoStep);
        argv[count++] = "--lesson-goto";
        argv[count++] = hostLesson.gotoText.c_str();
    }
    return count;
}
