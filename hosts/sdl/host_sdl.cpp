// The window host: the visual page in a resizable 4:3 window, keys into the BIOS keyboard ring,
// real time from the steady clock. Every wait sleeps in the window system's event wait.
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "display/graphics.h"
#include "model/sim_clock.h"
#include "platform/exec.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "hosts/sdl/keymap_sdl.h"
#include "hosts/sdl/screenshot_sdl.h"
#include "platform/shared_keyboard.h"
#include "platform/speed_test.h"
#include "shell/simulation.h"
#include "shell/startup.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int viewWidth = 640; // the EGA picture is shown 4:3, each pixel 480/350 tall
constexpr int viewHeight = 480;
constexpr int64_t presentIntervalUs = 1000000 / 60;
constexpr int64_t pumpIntervalUs = 1000; // the main loop may poll far more often than this
constexpr int64_t never = INT64_MAX;

SteadyClock::time_point startTime = SteadyClock::now();
SDL_Window* window = nullptr;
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

// The view: where the picture lies in the window surface, and which page pixel each surface
// column and row shows.
SDL_Surface* shownSurface = nullptr;
int shownSurfaceWidth = 0, shownSurfaceHeight = 0;
SDL_Rect view{0, 0, 0, 0};
std::vector<int> sourceColumn;
std::vector<int> sourceRow;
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

// One sleep that a signal may cut short (SDL turns SIGINT and SIGTERM into a quit event), so
// the caller looks at its events again.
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

// Where the picture goes in an output of the given size: the largest whole multiple of 640x480
// that fits, else the largest 4:3 rectangle, centred between black bars.
SDL_Rect view_rectangle(int outputWidth, int outputHeight) {
    SDL_Rect rectangle{0, 0, 0, 0};
    const int scale = std::min(outputWidth / viewWidth, outputHeight / viewHeight);
    if (scale >= 1) {
        rectangle.w = viewWidth * scale;
        rectangle.h = viewHeight * scale;
    } else if (outputWidth * 3 <= outputHeight * 4) {
        rectangle.w = outputWidth;
        rectangle.h = outputWidth * 3 / 4;
    } else {
        rectangle.h = outputHeight;
        rectangle.w = outputHeight * 4 / 3;
    }
    rectangle.x = (outputWidth - rectangle.w) / 2;
    rectangle.y = (outputHeight - rectangle.h) / 2;
    return rectangle;
}

void set_up_view(SDL_Surface* surface) {
    shownSurface = surface;
    shownSurfaceWidth = surface->w;
    shownSurfaceHeight = surface->h;
    view = view_rectangle(surface->w, surface->h);
    // Nearest pixel: surface column x shows page column x * 640 / width, and likewise rows.
    sourceColumn.assign(static_cast<size_t>(std::max(view.w, 0)), 0);
    for (int x = 0; x < view.w; ++x)
        sourceColumn[x] = x * screenWidth / view.w;
    sourceRow.assign(static_cast<size_t>(std::max(view.h, 0)), 0);
    for (int y = 0; y < view.h; ++y)
        sourceRow[y] = y * screenHeight / view.h;
    if (shadow) SDL_FreeSurface(shadow);
    shadow = nullptr;
    if (surface->format->BytesPerPixel != 4)
        shadow =
            SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
}

// The first surface column (or row) that shows page column (or row) p, for p from 0 to size.
int first_view_pixel(int p, int size, int viewSize) {
    return (p * viewSize + size - 1) / size;
}

// Draws page pixels [x1, x2) x [y1, y2) into the view; returns the surface rectangle drawn.
SDL_Rect draw_region(SDL_Surface* target, const uint32_t* colours, int x1, int y1, int x2, int y2) {
    const uint8_t(*page)[screenWidth] = graphics.pages[graphics.visualPage & 1];
    const int left = first_view_pixel(x1, screenWidth, view.w);
    const int right = first_view_pixel(x2, screenWidth, view.w);
    const int top = first_view_pixel(y1, screenHeight, view.h);
    const int bottom = first_view_pixel(y2, screenHeight, view.h);
    if (right <= left || bottom <= top) return SDL_Rect{0, 0, 0, 0};
    uint8_t* pixels = static_cast<uint8_t*>(target->pixels);
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels + (view.y + y) * target->pitch) + view.x;
        if (y > top && sourceRow[y] == sourceRow[y - 1]) {
            const uint32_t* above =
                reinterpret_cast<uint32_t*>(pixels + (view.y + y - 1) * target->pitch) + view.x;
            std::memcpy(row + left, above + left, sizeof(uint32_t) * (right - left));
            continue;
        }
        const uint8_t* source = page[sourceRow[y]];
        for (int x = left; x < right; ++x)
            row[x] = colours[source[sourceColumn[x]] & 15];
    }
    return SDL_Rect{view.x + left, view.y + top, right - left, bottom - top};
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
        surface->h != shownSurfaceHeight) {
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
    constexpr int maxRectangles = 32;
    SDL_Rect rectangles[maxRectangles] = {};
    int rectangleCount = 0;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    if (full) {
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
        draw_region(target, colours, 0, 0, screenWidth, screenHeight);
        std::memcpy(shownFrame, page, sizeof shownFrame);
        rectangles[rectangleCount++] = SDL_Rect{0, 0, surface->w, surface->h};
    } else {
        // Bands of changed rows, each with the columns that changed in it; the last free
        // rectangle takes in every change below it.
        int y = 0;
        while (y < screenHeight) {
            if (std::memcmp(shownFrame[y], page[y], screenWidth) == 0) {
                ++y;
                continue;
            }
            const int bandTop = y;
            const bool lastRectangle = rectangleCount == maxRectangles - 1;
            int left = screenWidth, right = 0, bandBottom = y;
            for (; y < screenHeight; ++y) {
                if (std::memcmp(shownFrame[y], page[y], screenWidth) == 0) {
                    if (lastRectangle) continue;
                    break;
                }
                int first = 0, last = screenWidth - 1;
                while (shownFrame[y][first] == page[y][first])
                    ++first;
                while (shownFrame[y][last] == page[y][last])
                    --last;
                left = std::min(left, first);
                right = std::max(right, last + 1);
                std::memcpy(shownFrame[y] + first, page[y] + first,
                            static_cast<size_t>(last + 1 - first));
                bandBottom = y + 1;
            }
            const SDL_Rect drawn = draw_region(target, colours, left, bandTop, right, bandBottom);
            if (drawn.w > 0 && drawn.h > 0) rectangles[rectangleCount++] = drawn;
        }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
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

void toggle_full_screen() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redrawNeeded = true;
}

void put_word(uint16_t word) {
    // A full ring drops the key, as the keyboard interrupt does.
    if (keyboard_ring_put(word) && traceFrames)
        std::fprintf(stderr, "key %lld %u\n", static_cast<long long>(now_us()), ++traceKeyWords);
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
    if (code == SDL_SCANCODE_PRINTSCREEN) {
        if (!key.repeat) write_screenshot();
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
        program_exit(0);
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

void pump_events() {
    report_time_if_requested();
    if (!videoOpen) return;
    lastPumpUs = now_us();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle_event(event);
    present_if_due();
}

// Sleeps until an event arrives, a present falls due or deadlineUs passes, whichever is first.
void wait_until(int64_t deadlineUs) {
    const int64_t wakeUs = std::min(deadlineUs, present_due_us());
    const int64_t remainingUs = std::min<int64_t>(wakeUs - now_us(), 1000000);
    if (remainingUs <= 0) return;
    if (!videoOpen || !eventsCanArrive || remainingUs < 1000) {
        sleep_us(remainingUs);
        return;
    }
    // Whole milliseconds, rounded down, so that the wait is never late; the rest is slept above.
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(remainingUs / 1000))) handle_event(event);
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
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail_to_start("the window system cannot be used");
    videoOpen = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    eventsCanArrive =
        !(driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0));
    // Without a display SDL falls back to drawing nowhere; a program that nobody can see or type
    // into would wait for ever, so that runs only when asked for by name.
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (!eventsCanArrive && !(requested && driver && std::strstr(requested, driver))) {
        SDL_SetError("no display to show it on (DISPLAY or WAYLAND_DISPLAY is not set)");
        fail_to_start("the window cannot be opened");
    }

    // 1280x960 where the desktop has room for it, else the largest whole multiple that fits.
    int scale = 2;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        scale = std::max(1, std::min({scale, usable.w / viewWidth, usable.h / viewHeight}));
    window = SDL_CreateWindow("vapora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              viewWidth * scale, viewHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!window) fail_to_start("the window cannot be opened");
    SDL_SetWindowMinimumSize(window, viewWidth / 4, viewHeight / 4);
    if (!SDL_GetWindowSurface(window)) fail_to_start("the window cannot be drawn in");
    SDL_StartTextInput();
    redrawNeeded = true;
    present();
}

void close_video() {
    if (!videoOpen) return;
    if (shadow) SDL_FreeSurface(shadow);
    if (window) SDL_DestroyWindow(window);
    shadow = nullptr;
    shownSurface = nullptr;
    window = nullptr;
    SDL_Quit();
    videoOpen = false;
}

} // namespace

void host_start(int, char**) {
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
    open_video();
}

int64_t host_clock_us() {
    return now_us();
}

void host_sleep_until_us(int64_t us) {
    for (;;) {
        pump_events();
        if (now_us() >= us) return;
        wait_until(us);
    }
}

void host_poll_events() {
    if (now_us() - lastPumpUs < pumpIntervalUs) return;
    pump_events();
}

void host_wait_for_key() {
    // Before the pump: every frame traced after this line shows the screen as the program left it.
    if (traceFrames && !traceWaitSeen && keyboard_ring_empty()) {
        traceWaitSeen = true;
        std::fprintf(stderr, "wait %lld\n", static_cast<long long>(now_us()));
    }
    for (;;) {
        pump_events();
        if (!keyboard_ring_empty()) return;
        wait_until(never);
    }
}

void host_pass_end(bool simulationRunning, int64_t nextStepDueUs) {
    if (console_key_waiting()) return;
    // Stopped, the program has nothing to do until a key comes: sleep for it. Running, it sleeps
    // until the next step is due, but a key wakes it at once, so a long step never delays one.
    const int64_t deadlineUs = simulationRunning ? nextStepDueUs : never;
    for (;;) {
        pump_events();
        if (!keyboard_ring_empty() || now_us() >= deadlineUs) return;
        wait_until(deadlineUs);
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
    close_video();
    print_exit_cause(status, cause);
    std::exit(status);
}

void host_exec_self() {
    close_video();
    const char* const argv[] = {"vapora", nullptr};
    exec_running_program(argv);
}
