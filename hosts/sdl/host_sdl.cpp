// The window host: the visual page in a resizable 4:3 window, keys into the BIOS keyboard ring,
// real time from the steady clock. Every wait sleeps in the window system's event wait.
#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "body/body_choice.h"
#include "display/graphics.h"
#include "hosts/common/icon.h"
#include "hosts/common/lesson_host.h"
#include "hosts/common/lesson_host_seam.h"
#include "hosts/common/page_changes.h"
#include "hosts/common/picture_file.h"
#include "hosts/common/program_clock.h"
#include "hosts/common/program_options.h"
#include "hosts/common/save_picture.h"
#include "hosts/common/save_run.h"
#include "hosts/common/sharp_scale.h"
#include "hosts/common/user_agent_option.h"
#include "hosts/common/window_size.h"
#include "hosts/posix/exec.h"
#include "hosts/sdl/keymap_sdl.h"
#include "hosts/sdl/lesson_band.h"
#include "hosts/sdl/save_worker.h"
#include "hosts/sdl/usage_sdl.h"
#include "hosts/sdl/window_notice.h"
#include "hosts/sdl/window_state.h"
#include "hosts/sdl/window_title.h"
#include "lessons/lesson_list.h"
#include "model/sim_clock.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/printable_text.h"
#include "platform/shared_keyboard.h"
#include "platform/speed_test.h"
#include "platform/standard_streams.h"
#include "platform/stop_signals.h"
#include "recorder/recorder.h"
#include "shell/exit.h"
#include "shell/simulation.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int viewWidth = 640; // the EGA picture is shown 4:3, each pixel 480/350 tall
constexpr int viewHeight = 480;
constexpr int iconSize = 64;
constexpr int64_t presentIntervalUs = 1000000 / 60;
constexpr int64_t pumpIntervalUs = 1000; // the main loop may poll far more often than this
constexpr int64_t never = INT64_MAX;
constexpr int64_t stopSignalLatencyUs = 100000;

SteadyClock::time_point startTime = SteadyClock::now();
SDL_Window* window = nullptr;

// What Re-start hands on: the user agent given on the command line, and the window as it was;
// `windowed` is the window's size and place before it went full screen.
const char* userAgentArgument = nullptr;
WindowState startState;
WindowState windowed;
bool videoOpen = false;
bool eventsCanArrive = true; // false for the dummy video driver: a wait is a plain sleep

// What the window shows now. Only the parts of the page that differ from it are drawn again,
// so a running simulation, which changes a few cells a second, costs next to nothing.
bool redrawNeeded = true;
uint32_t shownChangeCount = 0;
uint8_t shownFrame[screenHeight][screenWidth] = {};
uint32_t shownPalette[16] = {};
int64_t lastPresentUs = -presentIntervalUs;
int64_t lastPumpUs = -pumpIntervalUs;

// The view: where the picture lies in the window surface, and how it is scaled to fill it.
SDL_Surface* shownSurface = nullptr;
int shownSurfaceWidth = 0, shownSurfaceHeight = 0;
SDL_Rect view{0, 0, 0, 0};
SharpScale viewScale;
SDL_Surface* shadow = nullptr; // 32-bit drawing surface for windows of another depth

// A key press that gave a word must not give a second one through text input; a keypad key's
// text carries the keypad's scan code.
bool keyDownGaveWord = false;
uint8_t keypadScanCode = 0;

// VAPORA_TRACE_FRAMES=1 prints a line on standard error, in microseconds of the host clock, for
// every key word taken from the window system ("key US N", N counting the words), every frame
// presented ("frame US N", N the words the program had read by then) and the first wait for a
// key with none waiting ("wait US"); "trace zero US" is the wall-clock time of host time 0. The
// latency and start-up figures of bench/ are read from it.
bool traceFrames = false;
bool traceWaitSeen = false;
uint32_t traceKeyWords = 0;

int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - startTime)
        .count();
}

void close_video();

// One sleep that a signal may cut short (a stop signal, which the caller's next look at its
// events acts on).
void sleep_us(int64_t us) {
    if (us <= 0) return;
    timespec duration{};
    duration.tv_sec = static_cast<time_t>(us / 1000000);
    duration.tv_nsec = static_cast<long>(us % 1000000 * 1000);
    nanosleep(&duration, nullptr);
}

bool screen_changed() {
    if (redrawNeeded || graphics.changeCount != shownChangeCount) return true;
    for (int c = 0; c < 16; ++c)
        if (palette_rgb(c) != shownPalette[c]) return true;
    return false;
}

int64_t present_due_us() {
    if (!videoOpen || !screen_changed()) return never;
    return lastPresentUs + presentIntervalUs;
}

// Where the picture goes in an output of the given size: the largest 4:3 rectangle, centred
// between black bars (1440x1080 in the middle of a 1920x1080 screen).
SDL_Rect view_rectangle(int outputWidth, int outputHeight) {
    SDL_Rect rectangle{0, 0, 0, 0};
    if (outputWidth * viewHeight <= outputHeight * viewWidth) {
        rectangle.w = outputWidth;
        rectangle.h = outputWidth * viewHeight / viewWidth;
    } else {
        rectangle.h = outputHeight;
        rectangle.w = outputHeight * viewWidth / viewHeight;
    }
    rectangle.x = (outputWidth - rectangle.w) / 2;
    rectangle.y = (outputHeight - rectangle.h) / 2;
    return rectangle;
}

bool viewLeavesBand = false; // the view was set up above a lesson's band

void set_up_view(SDL_Surface* surface) {
    shownSurface = surface;
    shownSurfaceWidth = surface->w;
    shownSurfaceHeight = surface->h;
    // A lesson's band takes the bottom of the window; the page keeps the space above it.
    viewLeavesBand = lesson_host_band_shown();
    const int bandHeight = viewLeavesBand ? lesson_band_layout(surface->w, surface->h).height : 0;
    view = view_rectangle(surface->w, std::max(surface->h - bandHeight, 1));
    set_up_sharp_scale(viewScale, screenWidth, screenHeight, view.w, view.h);
    if (shadow) SDL_FreeSurface(shadow);
    shadow = nullptr;
    if (surface->format->BytesPerPixel != 4)
        shadow =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
}

// Draws the view pixels that show page pixels [x1, x2) x [y1, y2) into target; returns the
// surface rectangle drawn.
SDL_Rect blit(SDL_Surface* target, const uint32_t* colours, const PageChange& change) {
    const ScaleArea area = sharp_scale_area(viewScale, change.x1, change.y1, change.x2, change.y2);
    if (area.w <= 0 || area.h <= 0) return SDL_Rect{0, 0, 0, 0};
    uint8_t* origin = static_cast<uint8_t*>(target->pixels) +
                      static_cast<size_t>(view.y) * target->pitch + static_cast<size_t>(view.x) * 4;
    sharp_scale_draw(viewScale, &graphics.pages[graphics.visualPage & 1][0][0], screenWidth,
                     colours, reinterpret_cast<uint32_t*>(origin), target->pitch / 4, area);
    return SDL_Rect{view.x + area.x, view.y + area.y, area.w, area.h};
}

void present() {
    lastPresentUs = now_us();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    bool full = redrawNeeded;
    for (int c = 0; c < 16; ++c) {
        const uint32_t rgb = palette_rgb(c);
        if (rgb != shownPalette[c]) full = true;
        shownPalette[c] = rgb;
    }
    if (surface != shownSurface || surface->w != shownSurfaceWidth ||
        surface->h != shownSurfaceHeight || viewLeavesBand != lesson_host_band_shown()) {
        set_up_view(surface);
        full = true;
    }
    SDL_Surface* target = shadow ? shadow : surface;
    if (target->format->BytesPerPixel != 4) return; // no memory for the shadow: draw nothing
    uint32_t colours[16] = {};
    for (int c = 0; c < 16; ++c)
        colours[c] = SDL_MapRGB(target->format, static_cast<uint8_t>(shownPalette[c] >> 16),
                                static_cast<uint8_t>(shownPalette[c] >> 8),
                                static_cast<uint8_t>(shownPalette[c]));

    const uint8_t(*page)[screenWidth] = graphics.pages[graphics.visualPage & 1];
    PageChange changes[maxPageChanges] = {};
    const int changeCount = find_page_changes(page, shownFrame, full, changes);
    SDL_Rect rectangles[maxPageChanges] = {};
    int rectangleCount = 0;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    if (full) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    for (int i = 0; i < changeCount; ++i) {
        const SDL_Rect drawn = blit(target, colours, changes[i]);
        if (drawn.w > 0 && drawn.h > 0) rectangles[rectangleCount++] = drawn;
    }
    if (full) notice_draw(target, view, colours[colourWhite]);
    if (full && lesson_host_band_shown())
        draw_lesson_band(lesson_host_band(), lesson_band_layout(target->w, target->h), target);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (full) {
        rectangles[0] = SDL_Rect{0, 0, surface->w, surface->h};
        rectangleCount = 1;
    }
    if (shadow)
        for (int i = 0; i < rectangleCount; ++i) {
            SDL_Rect area = rectangles[i];
            SDL_BlitSurface(shadow, &area, surface, &area);
        }
    if (full)
        SDL_UpdateWindowSurface(window);
    else if (rectangleCount > 0)
        SDL_UpdateWindowSurfaceRects(window, rectangles, rectangleCount);
    if (traceFrames && (full || rectangleCount > 0)) {
        const int waiting = keyboard_ring_count();
        const uint32_t read = traceKeyWords > static_cast<uint32_t>(waiting)
                                  ? traceKeyWords - static_cast<uint32_t>(waiting)
                                  : 0;
        std::fprintf(stderr, "frame %lld %u\n", static_cast<long long>(now_us()), read);
    }

    redrawNeeded = false;
    shownChangeCount = graphics.changeCount;
}

void present_if_due() {
    if (present_due_us() <= now_us()) present();
}

// A notice for three seconds in the title and the margin; the margin is drawn again for it.
void show_notice(const std::string& message) {
    notice_show(message.c_str(), now_us());
    redrawNeeded = true;
}

// What a save did, on standard output or error and as a notice. `what` is "picture" or "run";
// prefix and suffix make its file names.
void report_save(int error, const std::string& name, const char* what, const char* prefix,
                 const char* suffix) {
    if (error != 0) {
        // Every name taken is EEXIST, which strerror would give as "File exists".
        const std::string cause =
            error == EEXIST ? no_free_name_text(prefix, suffix) : std::strerror(error);
        std::fprintf(stderr, "vapora: cannot save the %s in the current directory: %s\n", what,
                     cause.c_str());
        show_notice(std::string(what) + " not saved: " +
                    (error == EEXIST ? "no free name" : save_failure_reason(error)));
        return;
    }
    std::printf("vapora: saved %s\n", name.c_str());
    std::fflush(stdout);
    show_notice("saved " + name);
}

const char* save_what(SaveKind kind) {
    return kind == SaveKind::picture ? "picture" : "run";
}

void report_outcome(const SaveOutcome& outcome) {
    if (outcome.kind == SaveKind::picture)
        report_save(outcome.error, outcome.name, "picture", pictureNamePrefix, pictureNameSuffix);
    else
        report_save(outcome.error, outcome.name, "run", runNamePrefix, runNameSuffix);
}

// Reports every save that has ended since the last look.
void report_ended_saves() {
    SaveOutcome outcome;
    while (save_worker_take_ended(outcome)) {
        if (traceFrames)
            std::fprintf(stderr, "saved %lld %s\n", static_cast<long long>(now_us()),
                         save_what(outcome.kind));
        report_outcome(outcome);
    }
}

// Hands a copy of what is saved to the saving thread; the notice speaks when the file is
// complete, or at once when the copy could not be handed over. The trace gives the time the
// main loop spent on it.
void queue_save(SaveKind kind) {
    const int64_t startUs = now_us();
    const int error = kind == SaveKind::picture ? save_worker_queue_picture(graphics.visualPage)
                                                : save_worker_queue_run();
    if (traceFrames)
        std::fprintf(stderr, "save %lld %lld %s\n", static_cast<long long>(startUs),
                     static_cast<long long>(now_us() - startUs), save_what(kind));
    if (error == EBUSY) {
        // Keys faster than the disk: this one is dropped rather than queued without end.
        std::fprintf(stderr, "vapora: the %s is not saved: earlier saves are still being written\n",
                     save_what(kind));
        show_notice(std::string(save_what(kind)) + " not saved: still saving");
    } else if (error != 0) {
        SaveOutcome outcome;
        outcome.kind = kind;
        outcome.error = error;
        report_outcome(outcome);
    }
}

// Print Screen: the page on view at 4:3, saved as the next vapora-NNN.png.
void save_picture() {
    queue_save(SaveKind::picture);
}

// Ctrl+S: the run recorded so far, as vapora-run-NNN.csv beside the pictures.
void save_run() {
    if (runRecord.count == 0) {
        show_notice("no run to save yet: it begins with the first Up");
        return;
    }
    queue_save(SaveKind::run);
}

// Before the program ends or re-executes itself: every save handed over is written and reported.
void finish_saves() {
    save_worker_finish();
    report_ended_saves();
}

bool is_full_screen() {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The window's size and the place of its frame (the window manager puts a new window's frame
// where it is asked to).
WindowState window_as_it_is() {
    WindowState state;
    SDL_GetWindowSize(window, &state.width, &state.height);
    SDL_GetWindowPosition(window, &state.x, &state.y);
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) {
        state.x -= left;
        state.y -= top;
    }
    return state;
}

void toggle_full_screen() {
    const bool full = is_full_screen();
    if (!full) windowed = window_as_it_is();
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redrawNeeded = true;
}

void put_word(uint16_t word) {
    if (!lesson_host_passes_key()) return; // the lesson's own keys are going in
    // A full ring drops the key, as the keyboard interrupt does.
    if (keyboard_ring_put(word) && traceFrames)
        std::fprintf(stderr, "key %lld %u\n", static_cast<long long>(now_us()), ++traceKeyWords);
}

// The lesson's keys: Space and PgDn for Next, PgUp for Back, End for Stop, 1 to 4 for answers.
bool lesson_key(SDL_Scancode code, uint16_t modifiers) {
    if (modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return false;
    switch (code) {
    case SDL_SCANCODE_SPACE:
        return lesson_host_press(LessonPress::next);
    case SDL_SCANCODE_PAGEDOWN:
        // PgDn is Next wherever the band is shown, as a presenter's remote sends it.
        lesson_host_press(LessonPress::next);
        return lesson_host_band_shown();
    case SDL_SCANCODE_PAGEUP:
        return lesson_host_press(LessonPress::back);
    case SDL_SCANCODE_END:
        return lesson_host_press(LessonPress::stop);
    default:
        break;
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_4)
        return lesson_host_press(static_cast<LessonPress>(static_cast<int>(LessonPress::answer1) +
                                                          code - SDL_SCANCODE_1));
    return false;
}

void lesson_click(int x, int y) {
    if (!lesson_host_band_shown()) return;
    const LessonBandLayout layout = lesson_band_layout(shownSurfaceWidth, shownSurfaceHeight);
    switch (lesson_band_button_at(layout, shownSurfaceHeight, x, y)) {
    case LessonButton::next:
        lesson_host_press(LessonPress::next);
        break;
    case LessonButton::back:
        lesson_host_press(LessonPress::back);
        break;
    case LessonButton::stop:
        lesson_host_press(LessonPress::stop);
        break;
    case LessonButton::none:
        break;
    }
}

void key_down(const SDL_KeyboardEvent& key) {
    keyDownGaveWord = false;
    keypadScanCode = 0;
    const SDL_Scancode code = key.keysym.scancode;
    const uint16_t modifiers = key.keysym.mod;
    // The window's own keys; the program never sees them.
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    if (code == SDL_SCANCODE_F11 || (enter && (modifiers & KMOD_ALT))) {
        if (!key.repeat) toggle_full_screen();
        keyDownGaveWord = true;
        return;
    }
    // F12 too: laptops often have no Print Screen key without a modifier.
    if (code == SDL_SCANCODE_PRINTSCREEN || code == SDL_SCANCODE_F12) {
        if (!key.repeat) save_picture();
        keyDownGaveWord = true;
        return;
    }
    // Ctrl+S is the window's: of the program only the user agent's name field would take its
    // control character, as the glyph 0x13.
    if (code == SDL_SCANCODE_S && (modifiers & KMOD_CTRL) && !(modifiers & (KMOD_ALT | KMOD_GUI))) {
        if (!key.repeat) save_run();
        keyDownGaveWord = true;
        return;
    }
    if (lesson_key(code, modifiers)) {
        keyDownGaveWord = true;
        return;
    }
    const uint16_t word = sdl_key_word(code, modifiers);
    if (word != 0) {
        put_word(word);
        keyDownGaveWord = true;
        return;
    }
    keypadScanCode = sdl_keypad_scan_code(code);
}

void text_input(const char* text) {
    if (keyDownGaveWord) {
        keyDownGaveWord = false;
        return;
    }
    uint16_t words[SDL_TEXTINPUTEVENT_TEXT_SIZE] = {};
    const int count = sdl_text_words(text, keypadScanCode, words, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    keypadScanCode = 0;
    for (int i = 0; i < count; ++i)
        put_word(words[i]);
}

void handle_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // Closing the window is "Quit Program": the one exit path, status 0.
        program_exit(exitQuit);
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            redrawNeeded = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        key_down(event.key);
        break;
    case SDL_KEYUP:
        keyDownGaveWord = false;
        break;
    case SDL_TEXTINPUT:
        text_input(event.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) lesson_click(event.button.x, event.button.y);
        break;
    default:
        break;
    }
}

// SIGUSR1 asks for one line on standard error with the model's and the clock's time, so that a
// measuring script can compare them with real time without stopping the program.
volatile std::sig_atomic_t timeReportRequested = 0;
extern "C" void request_time_report(int) {
    timeReportRequested = 1;
}

void report_time_if_requested() {
    if (!timeReportRequested) return;
    timeReportRequested = 0;
    const long clockSeconds = (simulatedClock.simHours * 60L + simulatedClock.simMinutes) * 60L +
                              simulatedClock.simSeconds;
    std::fprintf(stderr, "vapora: time report: real %.6f s, model %.9g min, clock %ld s\n",
                 static_cast<double>(now_us()) / 1e6, modelMinutes, clockSeconds);
    std::fflush(stderr);
}

// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the program as "Quit Program" does, Esc conversion
// and all, but by the signal, so that a caller can tell an interrupt from a quit. A wait that
// the signal cuts short comes back here at once.
void end_if_stop_signal() {
    const int signalNumber = stop_signal_caught();
    if (signalNumber == 0) return;
    program_wind_up();
    finish_saves();
    close_video();
    stop_signal_end(signalNumber);
}

// Takes the window's events; presents the page when a present is due, unless the program is
// running steps it caught up with (it presents once they are done, before the next wait).
void pump_events(bool presentNow) {
    end_if_stop_signal();
    report_time_if_requested();
    if (!videoOpen) return;
    lastPumpUs = now_us();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle_event(event);
    report_ended_saves();
    restore_title_if_due(now_us());
    if (notice_end_if_due(now_us())) redrawNeeded = true;
    if (presentNow) present_if_due();
}

// Sleeps until an event arrives, a present falls due or deadlineUs passes, whichever is first.
void wait_until(int64_t deadlineUs) {
    const int64_t wakeUs =
        std::min({deadlineUs, present_due_us(), title_restore_due_us(), notice_end_due_us()});
    // At most 100 ms: the window system's wait goes on through a signal, so a stop signal is
    // seen by the next look at the events, at most this late.
    const int64_t remainingUs = std::min<int64_t>(wakeUs - now_us(), stopSignalLatencyUs);
    if (remainingUs <= 0) return;
    if (!videoOpen || !eventsCanArrive || remainingUs < 1000) {
        sleep_us(remainingUs);
        return;
    }
    // Whole milliseconds, rounded down, so that the wait is never late; the rest is slept above.
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(remainingUs / 1000))) handle_event(event);
}

// Presents what the program drew, then sleeps until an event, or until what is due at us may
// run (hosts/common/program_clock.h).
void wait_for(int64_t us) {
    present_if_due();
    wait_until(program_clock_wake_us(us));
    program_clock_woke(now_us());
}

// The icon drawn by our own code; a window without one is no failure.
void set_window_icon() {
    static uint8_t rgba[iconSize * iconSize * 4] = {};
    icon_draw(iconSize, rgba);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba, iconSize, iconSize, 32,
                                                           iconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

[[noreturn]] void fail_to_start(const char* what) {
    char cause[256] = {};
    std::snprintf(cause, sizeof cause, "%s: %s", what, SDL_GetError());
    host_exit(1, cause);
}

void open_video() {
    // The window's own pixel buffer (shared memory on X11) rather than a GPU texture: the picture
    // changes in small places, which this updates alone, and software GL would cost more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The stop signals are this program's own (platform/stop_signals.h), not a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A display that is named but refuses the connection for a moment (a loaded X server, just
    // as a Re-start's program connects while the one before it leaves) is tried again for 3 s
    // before SDL's fall-back to drawing nowhere is taken for an answer.
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    const bool displayNamed = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    const char* driver = nullptr;
    for (int attempt = 0;; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) fail_to_start("the window system cannot be used");
        driver = SDL_GetCurrentVideoDriver();
        eventsCanArrive = !(driver && (std::strcmp(driver, "dummy") == 0 ||
                                       std::strcmp(driver, "offscreen") == 0));
        if (eventsCanArrive || requested || !displayNamed || attempt == 12) break;
        SDL_Quit();
        SDL_Delay(250);
    }
    videoOpen = true;
    // Without a display SDL falls back to drawing nowhere; a program that nobody can see or type
    // into would wait for ever, so that runs only when asked for by name.
    if (!eventsCanArrive && !(requested && driver && std::strstr(requested, driver))) {
        SDL_SetError("no display to show it on (DISPLAY or WAYLAND_DISPLAY is not set)");
        fail_to_start("the window cannot be opened");
    }

    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    const WindowSize size = start_window_size(usable.w, usable.h);
    // After a Re-start, the window as it was.
    if (startState.width > 0) {
        windowed = startState;
        window = SDL_CreateWindow(
            window_title(), startState.x, startState.y, startState.width, startState.height,
            SDL_WINDOW_RESIZABLE | (startState.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    } else {
        window = SDL_CreateWindow(window_title(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  size.width, size.height, SDL_WINDOW_RESIZABLE);
    }
    if (!window) fail_to_start("the window cannot be opened");
    title_attach(window);
    set_window_icon();
    SDL_SetWindowMinimumSize(window, viewWidth / 2, viewHeight / 2);
    if (!SDL_GetWindowSurface(window)) fail_to_start("the window cannot be drawn in");
    SDL_StartTextInput();
    redrawNeeded = true;
    present();
}

void close_video() {
    if (!videoOpen) return;
    if (shadow) SDL_FreeSurface(shadow);
    title_attach(nullptr);
    if (window) SDL_DestroyWindow(window);
    shadow = nullptr;
    shownSurface = nullptr;
    window = nullptr;
    SDL_Quit();
    videoOpen = false;
}

// Reads the lesson the command line names, before the window opens: a bad one ends the
// program with one line and status 2.
void start_lesson(const WindowOptions& options) {
    if (!options.lesson) return;
    std::string path;
    find_lesson(options.lessonName, path);
    Lesson lesson;
    std::string error;
    if (!read_lesson_file(path, options.lessonName, lesson, error) ||
        !choose_lesson_model(lesson, options, error)) {
        std::fprintf(stderr, "vapora: %s\n", error.c_str());
        std::exit(usageStatus);
    }
    lesson_host_start(path, lesson, options.lessonResume, options.lessonGoto);
}

} // namespace

int64_t lesson_seam_now_us() {
    return now_us();
}

void lesson_seam_pump() {
    pump_events(true);
}

void lesson_seam_wait_until(int64_t nowUs) {
    wait_until(nowUs);
}

void lesson_seam_band_changed() {
    redrawNeeded = true;
}

void lesson_seam_restart() {
    host_exec_self();
}

void host_start(int argc, char** argv) {
    // Before the keyboard file, a lesson and the window system's connection are opened.
    standard_streams_open();
    const WindowOptions options = answer_window_options(argc, argv); // before the window opens
    userAgentArgument = options.userAgent;
    if (userAgentArgument) {
        std::string error;
        if (!define_user_agent_from_argument(userAgentArgument, error)) {
            std::fprintf(stderr, "vapora: %s\n", error.c_str()); // its path quoted already
            std::exit(usageStatus);
        }
    }
    if (!parse_window_state(std::getenv(windowStateVariable), startState)) startState = {};
    unsetenv(windowStateVariable); // for this program alone, never for one it starts
    start_lesson(options);
    keyboard_attach_shared_from_environment();
    startTime = SteadyClock::now();
    const char* trace = std::getenv("VAPORA_TRACE_FRAMES");
    traceFrames = trace && std::strcmp(trace, "1") == 0;
    if (traceFrames) {
        const auto wallUs = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        std::fprintf(stderr, "trace zero %lld\n", static_cast<long long>(wallUs - now_us()));
    }
    std::signal(SIGUSR1, request_time_report);
    stop_signals_catch();
    open_video();
}

int64_t host_clock_us() {
    return lesson_host_active() ? lesson_host_clock_us() : program_clock_us(now_us());
}

void host_sleep_until_us(int64_t us) {
    if (lesson_host_active()) {
        lesson_host_sleep_until(us);
        return;
    }
    for (;;) {
        pump_events(false);
        if (program_clock_reached(us, now_us())) return;
        wait_for(us);
    }
}

void host_poll_events() {
    if (now_us() - lastPumpUs < pumpIntervalUs) return;
    pump_events(!simulationRunning);
}

void host_wait_for_key() {
    // Before the pump: every frame traced after this line shows the screen as the program left it.
    if (traceFrames && !traceWaitSeen && keyboard_ring_empty()) {
        traceWaitSeen = true;
        std::fprintf(stderr, "wait %lld\n", static_cast<long long>(now_us()));
    }
    if (lesson_host_idle(true, false) && !keyboard_ring_empty()) return;
    for (;;) {
        pump_events(true);
        program_clock_follow(now_us()); // a menu over a running simulation pauses on real time
        if (!keyboard_ring_empty()) return;
        if (lesson_host_has_request() && lesson_host_idle(true, false) && !keyboard_ring_empty())
            return;
        wait_until(never);
    }
}

void host_pass_end(bool running, int64_t nextStepDueUs) {
    if (console_key_waiting()) return;
    // Stopped, the program has nothing to do until a key comes: sleep for it. Running, it sleeps
    // until the next step is due, but a key wakes it at once, so a long step never delays one.
    // Without a lesson, running, it wakes about ten times a second (hosts/common/program_clock.h).
    if (lesson_host_idle(false, running)) return;
    const bool lesson = lesson_host_active();
    const int64_t dueUs = lesson ? lesson_host_real_us(nextStepDueUs) : nextStepDueUs;
    const int64_t deadlineUs = running ? dueUs : never;
    for (;;) {
        pump_events(lesson);
        if (!keyboard_ring_empty()) return;
        if (lesson ? now_us() >= deadlineUs
                   : running && program_clock_reached(deadlineUs, now_us()))
            return;
        if (lesson_host_has_request()) return; // the next pass's idle point acts on it
        if (lesson)
            wait_until(deadlineUs);
        else
            wait_for(deadlineUs);
    }
}

uint8_t host_model_byte() {
    return modelByteAt;
}

uint16_t host_equipment_word() {
    return equipmentCoprocessor;
}

uint16_t host_speed_test_count() {
    return run_speed_test_loop();
}

void host_exit(int status, const char* cause) {
    finish_saves();
    close_video();
    print_exit_cause(status, cause);
    std::exit(status);
}

void host_exec_self() {
    finish_saves(); // no file is left half written by the exec
    // The fresh program opens the window as it is now, with the same model, user agent and
    // lesson, where this one left it.
    if (window) {
        WindowState state = is_full_screen() ? windowed : window_as_it_is();
        state.fullScreen = is_full_screen();
        if (state.width > 0) setenv(windowStateVariable, window_state_text(state).c_str(), 1);
    }
    // The window is not torn down first: its connection to the X server closes with the exec
    // (close-on-exec), and the server takes the window away then. Tearing it down here raced
    // with SDL's own second connection, whose wake-up message could then reach a window that
    // was gone, an X error that ends the program instead of restarting it.
    if (!window) close_video();
    const char* argv[12] = {"vapora"};
    int used = 1;
    if (bodyModelChosen) {
        argv[used++] = "--model";
        argv[used++] = "body";
    }
    if (userAgentArgument) {
        argv[used++] = userAgentOption;
        argv[used++] = userAgentArgument;
    }
    lesson_host_restart_arguments(argv + used, 6);
    exec_running_program(argv);
    unsetenv(windowStateVariable);
}
