#include "hosts/sdl/lesson_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/sdl/lesson_band.h"
#include "hosts/sdl/window_events.h"
#include "lessons/lesson_run.h"
#include "platform/host.h"
#include "platform/platform.h"

namespace {

constexpr int64_t never = INT64_MAX;
constexpr int64_t fallenBehindUs = 250000; // a pace that late starts again from now
constexpr int64_t unseenPumpUs = 20000;    // how often the window's events are taken, unseen
constexpr uint32_t captionRgb = 0xFFFFFF;
constexpr uint32_t questionRgb = 0x55FFFF; // light cyan
constexpr uint32_t answerRgb = 0xAAAAAA;
constexpr uint32_t chosenRgb = 0xFFFF55;   // yellow
constexpr uint32_t rightRgb = 0x55FF55;    // light green

enum class Request { none, next, back, stop };

struct WindowLesson {
    bool active = false;  // started: the program's clock is the lesson's
    bool playing = false; // the lesson's keys and waits go on; false after Stop or the end
    bool bandShown = false;
    int64_t gotoStep = lessonNoStep; // Back: playing unseen up to this step's start
    bool waitingForNext = false;
    bool takenOver = false; // the student pressed a key of the program at this stop
    bool liveClock = false; // the clock follows the window's, as after Stop or a take-over
    int chosenAnswer = -1;
    int64_t clockUs = 0;
    int64_t offsetUs = 0; // window time minus program time, while paced or live
    Request request = Request::none;
    std::string endMessage;
    bool trace = false; // VAPORA_TRACE_LESSON=1: a line on standard error for each stop shown
    std::string resumeText, gotoText;
    int64_t lastPumpUs = 0;
    const char* pendingTrace = nullptr;
};
WindowLesson windowLesson;

const LessonStep& current_step() {
    return lessonRun.lesson.steps[lessonRun.step];
}

// The trace line of the next band drawn: what it shows.
void trace(const char* what) {
    windowLesson.pendingTrace = what;
}

// The band for where the lesson stands.
LessonBand band_now() {
    LessonBand band;
    const Lesson& lesson = lessonRun.lesson;
    char status[64];
    std::snprintf(status, sizeof status, "step %zu of %zu", lessonRun.step + 1,
                  lesson.steps.size());
    band.status = status;
    band.nextEnabled = windowLesson.playing && windowLesson.waitingForNext;
    if (!windowLesson.playing) {
        band.lines.push_back({lesson.title, questionRgb});
        band.lines.push_back({windowLesson.endMessage, captionRgb});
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
            const bool chosen = static_cast<int>(a) == windowLesson.chosenAnswer;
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
    if (windowLesson.waitingForNext && step.kind == LessonStepKind::question && !lessonRun.revealed)
        band.status += "  (1-4 choose)";
    return band;
}

// VAPORA_TRACE_LESSON=1: "lesson step 2 of 5 shown: FIRST LINE" on standard error when the
// band of a stop has been drawn.
void print_trace(const LessonBand& band) {
    if (!windowLesson.trace || !windowLesson.pendingTrace) return;
    std::fprintf(stderr, "lesson %s %zu of %zu shown: %s\n", windowLesson.pendingTrace,
                 lessonRun.step + 1, lessonRun.lesson.steps.size(),
                 band.lines.empty() ? "" : band.lines[0].text.c_str());
    std::fflush(stderr);
    windowLesson.pendingTrace = nullptr;
}

void show_band() {
    windowLesson.bandShown = true;
    window_redraw();
}

// Back: a fresh program that plays the lesson unseen up to the step before this one (or up to
// this one's start, once its keys have begun).
[[noreturn]] void go_back() {
    size_t target = lessonRun.step;
    const bool atStart = windowLesson.waitingForNext && !lessonRun.revealed;
    if (windowLesson.playing && atStart && target > 0) --target;
    windowLesson.playing = true;
    windowLesson.gotoStep = static_cast<int64_t>(target);
    lessonRun.actionStarted = false; // a fresh run from the first step
    // A fresh start, not the program's Re-start, which the saved run would name.
    host_exec_self();
    std::fprintf(stderr, "vapora: the lesson cannot go back: the program cannot restart\n");
    std::exit(1);
}

void stop_lesson(const char* message) {
    windowLesson.playing = false;
    windowLesson.waitingForNext = false;
    windowLesson.liveClock = true;
    windowLesson.endMessage = message;
    trace("over at");
    show_band();
}

// Stop: the first closes the lesson (the band stays, saying so); a second hides the band.
void stop_pressed() {
    if (windowLesson.playing) {
        stop_lesson("Lesson stopped.");
        return;
    }
    windowLesson.bandShown = false;
    window_redraw();
}

void act_on_request() {
    const Request request = windowLesson.request;
    windowLesson.request = Request::none;
    if (request == Request::back) go_back();
    if (request == Request::stop) stop_pressed();
}

// The lesson stands still at a step or an answer until Next, Back or Stop, or until the student
// presses a key of the program. Returns true for Next.
bool wait_for_next() {
    windowLesson.waitingForNext = true;
    windowLesson.chosenAnswer = lessonRun.revealed ? windowLesson.chosenAnswer : -1;
    show_band();
    trace(lessonRun.revealed ? "answer" : "step");
    for (;;) {
        window_pump_events();
        if (windowLesson.request == Request::next) {
            windowLesson.request = Request::none;
            windowLesson.waitingForNext = false;
            windowLesson.offsetUs = window_now_us() - windowLesson.clockUs;
            window_redraw();
            return true;
        }
        if (windowLesson.request != Request::none) {
            act_on_request();
            if (!windowLesson.playing) return false;
        }
        if (!keyboard_ring_empty()) {
            // A key of the program: the student drives it, on the window's clock, until Next.
            windowLesson.takenOver = true;
            windowLesson.liveClock = true;
            windowLesson.offsetUs = window_now_us() - windowLesson.clockUs;
            return false;
        }
        window_wait_until(never);
    }
}

} // namespace

void lesson_window_start(const std::string& path, const Lesson& lesson, int64_t resumeAction,
                         int64_t gotoStep) {
    lessonRun.lesson = lesson;
    lessonRun.path = path;
    if (resumeAction >= 0)
        lesson_run_resume(static_cast<size_t>(resumeAction));
    else
        lesson_run_start();
    windowLesson.active = true;
    windowLesson.playing = true;
    windowLesson.bandShown = true;
    windowLesson.gotoStep = gotoStep;
    const char* traceSetting = std::getenv("VAPORA_TRACE_LESSON");
    windowLesson.trace = traceSetting && std::strcmp(traceSetting, "1") == 0;
}

bool lesson_window_active() {
    return windowLesson.active;
}

bool lesson_window_band_shown() {
    return windowLesson.active && windowLesson.bandShown;
}

int64_t lesson_window_clock_us() {
    if (windowLesson.liveClock)
        windowLesson.clockUs =
            std::max(windowLesson.clockUs, window_now_us() - windowLesson.offsetUs);
    return windowLesson.clockUs;
}

int64_t lesson_window_real_us(int64_t clockUs) {
    return clockUs == never ? never : clockUs + windowLesson.offsetUs;
}

void lesson_window_sleep_until(int64_t clockUs) {
    if (clockUs <= windowLesson.clockUs) {
        window_pump_events();
        return;
    }
    if (windowLesson.gotoStep != lessonNoStep) {
        // Unseen, the lesson's time passes at once; the window still answers now and then.
        windowLesson.clockUs = clockUs;
        if (window_now_us() - windowLesson.lastPumpUs > unseenPumpUs) {
            windowLesson.lastPumpUs = window_now_us();
            window_pump_events();
        }
        return;
    }
    const int64_t realUs = clockUs + windowLesson.offsetUs;
    for (;;) {
        window_pump_events();
        if (windowLesson.request == Request::back || windowLesson.request == Request::stop)
            act_on_request();
        if (window_now_us() >= realUs) break;
        window_wait_until(realUs);
    }
    // A machine too slow to keep the pace goes on from now, never racing to catch up.
    if (window_now_us() - realUs > fallenBehindUs) windowLesson.offsetUs = window_now_us() - clockUs;
    windowLesson.clockUs = clockUs;
}

bool lesson_window_idle(bool blockedOnKey, bool running) {
    if (!windowLesson.active) return false;
    if (windowLesson.request != Request::none && windowLesson.request != Request::next)
        act_on_request();
    if (!windowLesson.playing) return false;
    if (windowLesson.takenOver) {
        if (windowLesson.request != Request::next) return false; // the student drives
        windowLesson.request = Request::none;
        windowLesson.takenOver = false;
        windowLesson.liveClock = false;
        windowLesson.waitingForNext = false;
        lesson_run_go_on();
        window_redraw();
    }
    const LessonIdle idle = blockedOnKey ? LessonIdle::blockedOnKey
                            : running    ? LessonIdle::runningPass
                                         : LessonIdle::stoppedPass;
    for (;;) {
        switch (lesson_run_idle(idle, windowLesson.clockUs)) {
        case LessonEvent::carryOn:
            return true;
        case LessonEvent::expect:
            break; // claims are for the test run, not the screen
        case LessonEvent::pause:
        case LessonEvent::reveal:
            if (windowLesson.gotoStep != lessonNoStep) {
                const bool before = static_cast<int64_t>(lessonRun.step) < windowLesson.gotoStep ||
                                    lessonRun.revealed;
                if (before) {
                    lesson_run_go_on();
                    break;
                }
                // Arrived: from here on the lesson is seen, paced from now.
                windowLesson.gotoStep = lessonNoStep;
                windowLesson.offsetUs = window_now_us() - windowLesson.clockUs;
            }
            if (!wait_for_next()) return windowLesson.playing ? true : false;
            lesson_run_go_on();
            break;
        case LessonEvent::finished:
            windowLesson.gotoStep = lessonNoStep;
            windowLesson.offsetUs = window_now_us() - windowLesson.clockUs;
            stop_lesson("End of the lesson.");
            return false;
        case LessonEvent::stuck:
            windowLesson.gotoStep = lessonNoStep;
            windowLesson.offsetUs = window_now_us() - windowLesson.clockUs;
            stop_lesson("The lesson waits for time that cannot pass: the clock stands still.");
            return false;
        }
    }
}

bool lesson_window_key(SDL_Scancode code, uint16_t modifiers) {
    if (!windowLesson.active || !windowLesson.bandShown) return false;
    if (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return false;
    switch (code) {
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_PAGEDOWN:
        // Space is the program's own key while the student drives it between steps.
        if (code == SDL_SCANCODE_SPACE && !windowLesson.waitingForNext) return false;
        if (windowLesson.playing && windowLesson.waitingForNext) windowLesson.request = Request::next;
        return true;
    case SDL_SCANCODE_PAGEUP:
        windowLesson.request = Request::back;
        return true;
    case SDL_SCANCODE_END:
        windowLesson.request = Request::stop;
        return true;
    default:
        break;
    }
    const bool askingQuestion = windowLesson.playing && windowLesson.waitingForNext &&
                                !windowLesson.takenOver &&
                                current_step().kind == LessonStepKind::question &&
                                !lessonRun.revealed;
    if (askingQuestion && code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_4) {
        const int answer = code - SDL_SCANCODE_1;
        if (answer < static_cast<int>(current_step().answers.size())) {
            windowLesson.chosenAnswer = answer;
            window_redraw();
        }
        return true;
    }
    return false;
}

bool lesson_window_passes_key() {
    if (!windowLesson.active || !windowLesson.playing) return true;
    return windowLesson.waitingForNext || windowLesson.takenOver;
}

void lesson_window_click(int x, int y, int outputWidth, int outputHeight) {
    if (!lesson_window_band_shown()) return;
    const LessonBandLayout layout = lesson_band_layout(outputWidth, outputHeight);
    switch (lesson_band_button_at(layout, outputHeight, x, y)) {
    case LessonButton::next:
        if (windowLesson.playing && windowLesson.waitingForNext) windowLesson.request = Request::next;
        break;
    case LessonButton::back:
        windowLesson.request = Request::back;
        break;
    case LessonButton::stop:
        windowLesson.request = Request::stop;
        break;
    case LessonButton::none:
        break;
    }
}

bool lesson_window_has_request() {
    return windowLesson.request != Request::none;
}

void lesson_window_draw_band(SDL_Surface* target) {
    if (!lesson_window_band_shown()) return;
    const LessonBand band = band_now();
    draw_lesson_band(band, lesson_band_layout(target->w, target->h), target);
    print_trace(band);
}

int lesson_window_restart_arguments(const char* argv[], int room) {
    if (!windowLesson.active || !windowLesson.playing || room < 6) return 0;
    int count = 0;
    argv[count++] = "--lesson";
    argv[count++] = lessonRun.path.c_str();
    if (lessonRun.actionStarted) {
        windowLesson.resumeText = std::to_string(lessonRun.action);
        argv[count++] = "--lesson-resume";
        argv[count++] = windowLesson.resumeText.c_str();
    }
    if (windowLesson.gotoStep != lessonNoStep) {
        windowLesson.gotoText = std::to_string(windowLesson.gotoStep);
        argv[count++] = "--lesson-goto";
        argv[count++] = windowLesson.gotoText.c_str();
    }
    return count;
}
