// The browser host: the visual page on the page's canvas (id "screen"), keys from the canvas's
// keyboard events into the BIOS keyboard ring, real time from the page's clock. Every wait hands
// the thread back to the browser through ASYNCIFY, so the page stays responsive, keys come in
// while the program waits, and an idle program costs nothing. The canvas holds as many pixels as
// it covers on the display (the page, vapora.html, sizes it at 4:3), and the host scales the page
// into it sharply. The icon becomes the favicon.
//
// For the page and its tests the host keeps Module.vapora up to date: `state` ("starting",
// "busy", "idle" while it waits for a key with everything shown, "running" while it waits for
// the next step, "ended", "restarting"), `presents`, `firstIdleMs`, and what the screen shows
// (`visualPage`, `simulationRunning`, `clockSpeed`, `clock`). A page address ending in
// ?fail-alloc=N makes the N-th allocation fail, as the replay driver's fail-alloc does, so that
// a failing end can be seen on the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "body/body_choice.h"
#include "display/graphics.h"
#include "hosts/common/icon.h"
#include "hosts/common/program_options.h"
#include "hosts/common/lesson_host.h"
#include "hosts/common/lesson_host_seam.h"
#include "hosts/common/page_changes.h"
#include "hosts/common/program_clock.h"
#include "hosts/common/sharp_scale.h"
#include "hosts/common/user_agent_option.h"
#include "hosts/web/key_input_web.h"
#include "hosts/web/keymap_web.h"
#include "hosts/web/lesson_web.h"
#include "model/sim_clock.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/speed_test.h"

// ---- the page's side ----------------------------------------------------------------------

// The canvas's 2D context, opaque; 0 when the page has none.
EM_JS(int, web_open_screen, (), {
    var canvas = document.getElementById("screen");
    if (!canvas || !canvas.getContext) return 0;
    var context = canvas.getContext("2d", {alpha : false});
    if (!context) return 0;
    Module.vaporaContext = context;
    Module.vapora = Module.vapora || {};
    Module.vapora.presents = 0;
    return 1;
});

// The canvas's size in pixels as the page set it (width * 65536 + height); the canvas is the
// page's to size, so that it covers whole display pixels.
EM_JS(int, web_canvas_size, (), {
    var canvas = document.getElementById("screen");
    return canvas ? canvas.width * 65536 + canvas.height : 0;
});

// Copies the rectangle (x, y, w, h) of the width x height RGBA picture at `pixels` onto the
// canvas.
EM_JS(void, web_blit, (const uint8_t* pixels, int width, int height, int x, int y, int w, int h), {
    var context = Module.vaporaContext;
    if (!context) return;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                              width, height);
    context.putImageData(image, 0, 0, x, y, w, h);
    Module.vapora.presents++;
});

// The size x size RGBA icon at `rgba` becomes the page's favicon.
EM_JS(void, web_set_favicon, (const uint8_t* rgba, int size), {
    var canvas = document.createElement("canvas");
    canvas.width = size;
    canvas.height = size;
    var context = canvas.getContext("2d");
    if (!context) return;
    context.putImageData(
        new ImageData(new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + size * size * 4)), size,
                      size),
        0, 0);
    var link = document.querySelector("link[rel~='icon']");
    if (!link) {
        link = document.createElement("link");
        link.rel = "icon";
        document.head.appendChild(link);
    }
    link.href = canvas.toDataURL("image/png");
});

// The first "idle" is the agent menu that start-up opens: its time since navigation is kept.
EM_JS(void, web_set_state, (const char* state), {
    var v = Module.vapora = Module.vapora || {};
    v.state = UTF8ToString(state);
    if (v.state == "idle" && !v.firstIdleMs) v.firstIdleMs = performance.now();
    // The page's read-aloud text follows what is on view.
    if (Module.vaporaStateChanged) Module.vaporaStateChanged(v.state);
});

EM_JS(void, web_report_screen, (int page, int running, int speed, const char* clock), {
    var v = Module.vapora;
    v.visualPage = page;
    v.simulationRunning = running;
    v.clockSpeed = speed;
    v.clock = UTF8ToString(clock);
});

// Waits until wakeMs milliseconds have passed (never when negative) or a key comes in, whichever
// is first. The key handler calls web_wake. Module.vapora.waits counts the waits (bench/).
EM_ASYNC_JS(void, web_wait, (double wakeMs), {
    Module.vapora.waits = (Module.vapora.waits || 0) + 1;
    await new Promise(function(resolve) {
        var timer = 0;
        var done = function() {
            clearTimeout(timer);
            Module.vaporaWake = null;
            resolve();
        };
        Module.vaporaWake = done;
        if (wakeMs >= 0) timer = setTimeout(done, wakeMs);
    });
});

EM_JS(void, web_wake, (), {
    if (Module.vaporaWake) Module.vaporaWake();
});

// The ?fail-alloc=N of the page's address, 0 when there is none.
EM_JS(int, web_planned_allocation_failure, (), {
    var nth = parseInt(new URLSearchParams(location.search).get("fail-alloc"), 10);
    return nth > 0 ? nth : 0;
});

// The ?user-agent=WORD of the page's address (sevoflurane or desflurane), written into word;
// 0 when there is none.
EM_JS(int, web_user_agent_word, (char* word, int size), {
    var value = new URLSearchParams(location.search).get("user-agent");
    if (!value) return 0;
    stringToUTF8(value.slice(0, 31), word, size);
    return 1;
});

// ?model=body of the page's address: the body model in place of the classic one.
EM_JS(int, web_body_model_asked, (), {
    return new URLSearchParams(location.search).get("model") === "body" ? 1 : 0;
});

// Whether the page's address names a lesson (?lesson=NAME).
EM_JS(int, web_lesson_asked, (), {
    return new URLSearchParams(location.search).get("lesson") ? 1 : 0;
});

EM_JS(void, web_show_end, (int status, const char* cause), {
    Module.vapora.state = "ended";
    if (Module.vaporaEnded) Module.vaporaEnded(status, cause ? UTF8ToString(cause) : "");
});

// A reload for Re-start leaves a mark in the tab's session storage, which the new start takes
// away again: so the run recorder knows that its run began with a restart.
EM_JS(void, web_reload, (), {
    Module.vapora.state = "restarting";
    try {
        sessionStorage.setItem("vapora-restarted", "1");
    } catch (e) {
    }
    location.reload();
});

EM_JS(int, web_take_restart_mark, (), {
    try {
        var marked = sessionStorage.getItem("vapora-restarted") == "1";
        sessionStorage.removeItem("vapora-restarted");
        return marked ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

namespace {

constexpr int64_t presentIntervalUs = 1000000 / 60;
constexpr int64_t never = INT64_MAX;
constexpr const char* screenTarget = "#screen";
constexpr int usageStatusOfPage = 2; // a lesson that cannot be read, as the window ends

double startMs = 0;
bool screenOpen = false;

// What the canvas shows now. Only the bands of rows that changed are drawn and copied again, so
// a running simulation, which changes a few cells a second, costs next to nothing.
bool redrawNeeded = true;
uint32_t shownChangeCount = 0;
uint8_t shownFrame[screenHeight][screenWidth] = {};
uint32_t shownPalette[16] = {};
// The canvas's pixels, RGBA bytes in memory as ImageData wants them, and how the page is
// scaled to them. The page caps the canvas at 1920x1440, so this stays within the module's
// fixed memory.
std::vector<uint32_t> canvasPixels;
int canvasWidth = 0, canvasHeight = 0;
SharpScale canvasScale;
int64_t lastPresentUs = -presentIntervalUs;
int shownSimulatedSeconds = -1;
bool bandChanged = false; // a lesson's band to hand to the page

int64_t now_us() {
    return static_cast<int64_t>((emscripten_get_now() - startMs) * 1000.0);
}

bool screen_changed() {
    if (redrawNeeded || graphics.changeCount != shownChangeCount) return true;
    if (web_canvas_size() != canvasWidth * 65536 + canvasHeight) return true;
    for (int c = 0; c < 16; ++c)
        if (palette_rgb(c) != shownPalette[c]) return true;
    return false;
}

int64_t present_due_us() {
    if (!screenOpen || !screen_changed()) return never;
    return lastPresentUs + presentIntervalUs;
}

uint32_t canvas_colour(uint32_t rgb) {
    // Little-endian memory order R, G, B, A.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16) | 0xFF000000u;
}

void report_screen() {
    const int seconds =
        simulatedClock.simHours * 3600 + simulatedClock.simMinutes * 60 + simulatedClock.simSeconds;
    shownSimulatedSeconds = seconds;
    char clock[16] = {};
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", seconds / 3600 % 100, seconds / 60 % 60,
                  seconds % 60);
    web_report_screen(graphics.visualPage, simulationRunning, clockSpeed, clock);
}

void present() {
    lastPresentUs = now_us();
    bool full = redrawNeeded;
    uint32_t colours[16] = {};
    for (int c = 0; c < 16; ++c) {
        const uint32_t rgb = palette_rgb(c);
        if (rgb != shownPalette[c]) full = true;
        shownPalette[c] = rgb;
        colours[c] = canvas_colour(rgb);
    }
    const int size = web_canvas_size();
    if (size / 65536 != canvasWidth || size % 65536 != canvasHeight) {
        canvasWidth = size / 65536;
        canvasHeight = size % 65536;
        canvasPixels.assign(static_cast<size_t>(canvasWidth) * canvasHeight, 0);
        set_up_sharp_scale(canvasScale, screenWidth, screenHeight, canvasWidth, canvasHeight);
        full = true;
    }
    const uint8_t(*page)[screenWidth] = graphics.pages[graphics.visualPage & 1];
    PageChange changes[maxPageChanges] = {};
    const int changeCount = find_page_changes(page, shownFrame, full, changes);
    // Each band of changes is drawn and copied to the canvas alone: the clock readout and a
    // bar's top are two small copies, not one that spans the canvas between them.
    for (int i = 0; i < changeCount; ++i) {
        const PageChange& change = changes[i];
        const ScaleArea area =
            sharp_scale_area(canvasScale, change.x1, change.y1, change.x2, change.y2);
        if (area.w <= 0 || area.h <= 0) continue;
        sharp_scale_draw(canvasScale, &page[0][0], screenWidth, colours, canvasPixels.data(),
                         canvasWidth, area);
        web_blit(reinterpret_cast<const uint8_t*>(canvasPixels.data()), canvasWidth, canvasHeight,
                 area.x, area.y, area.w, area.h);
    }
    redrawNeeded = false;
    shownChangeCount = graphics.changeCount;
    report_screen();
}

void present_if_due() {
    if (present_due_us() <= now_us()) present();
    if (bandChanged) {
        bandChanged = false;
        web_show_band();
    }
}

// Whole milliseconds, rounded up, so that a wait never ends early.
double wait_ms(int64_t remainingUs) {
    return std::ceil(static_cast<double>(remainingUs) / 1000.0);
}

// Waits for a key until deadlineUs, waking in time for a present that falls due meanwhile.
// `idle` names the state that the page shows while nothing is left to draw.
void wait_for_key_until(int64_t deadlineUs, const char* idle) {
    const int64_t presentUs = present_due_us();
    const int64_t wakeUs = std::min(deadlineUs, presentUs);
    if (presentUs == never) web_set_state(idle);
    if (wakeUs == never) {
        web_wait(-1);
        return;
    }
    const int64_t remainingUs = wakeUs - now_us();
    if (remainingUs > 0) web_wait(wait_ms(remainingUs));
}

// The lesson's keys: Space and PageDown for Next, PageUp for Back, End for Stop, 1 to 4 for
// answers.
bool lesson_key(const std::string& key, bool modified) {
    if (modified) return false;
    if (key == " ") return lesson_host_press(LessonPress::next);
    if (key == "PageDown") {
        lesson_host_press(LessonPress::next);
        return lesson_host_band_shown();
    }
    if (key == "PageUp") return lesson_host_press(LessonPress::back);
    if (key == "End") return lesson_host_press(LessonPress::stop);
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '4')
        return lesson_host_press(
            static_cast<LessonPress>(static_cast<int>(LessonPress::answer1) + key[0] - '1'));
    return false;
}

EM_BOOL key_down(int, const EmscriptenKeyboardEvent* event, void*) {
    // Taken: the browser does not act on it (no help page for F1, no scrolling for the arrows
    // and space, no going back for Backspace).
    return web_take_key(event->key, event->code, event->shiftKey, event->ctrlKey, event->altKey,
                        event->metaKey)
               ? EM_TRUE
               : EM_FALSE;
}

void set_favicon() {
    constexpr int size = 32;
    static uint8_t rgba[size * size * 4] = {};
    icon_draw(size, rgba);
    web_set_favicon(rgba, size);
}

void close_screen() {
    if (!screenOpen) return;
    emscripten_set_keydown_callback(screenTarget, nullptr, EM_TRUE, nullptr);
    screenOpen = false;
}

} // namespace

int64_t lesson_seam_now_us() {
    return now_us();
}

void lesson_seam_pump() {
    present_if_due();
}

void lesson_seam_wait_until(int64_t nowUs) {
    wait_for_key_until(nowUs, "lesson");
}

void lesson_seam_band_changed() {
    bandChanged = true;
    redrawNeeded = true;
}

void lesson_seam_restart() {
    host_exec_self();
}

void web_wake_program() {
    web_wake();
}

bool web_take_key(const char* key, const char* code, bool shift, bool ctrl, bool alt, bool meta) {
    if (lesson_key(key, ctrl || alt || meta)) {
        web_wake();
        return true;
    }
    if (!lesson_host_passes_key()) return true; // the lesson's own keys are going in
    const uint16_t word = web_key_word(key, code, shift, ctrl, alt, meta);
    if (word == 0) return false; // the browser acts on it
    keyboard_ring_put(word);     // a full ring drops the key, as the keyboard interrupt does
    web_set_state("busy");
    web_wake();
    return true;
}

void host_start(int, char**) {
    startMs = emscripten_get_now();
    web_set_state("starting");
    screenOpen = web_open_screen() != 0;
    if (!screenOpen) host_exit(1, "the page has no canvas to draw on");
    if (emscripten_set_keydown_callback(screenTarget, nullptr, EM_TRUE, key_down) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        host_exit(1, "the page's keyboard cannot be read");
    set_favicon();
    if (const int nth = web_planned_allocation_failure()) dos_fail_allocation(nth);
    // The page's address survives Re-start's reload, and so does the user agent it names. The
    // page has no files: only the presets.
    char word[32] = {};
    if (web_user_agent_word(word, sizeof word)) {
        std::string error;
        if (web_body_model_asked())
            host_exit(usageStatus, "the page's user-agent goes with the classic model");
        // A lesson's steps are written for the program as it starts.
        if (web_lesson_asked())
            host_exit(usageStatus, "the page's user-agent does not go with a lesson");
        if (!is_user_agent_preset(word) || !define_user_agent_from_argument(word, error))
            host_exit(usageStatus, "the page's user-agent must be sevoflurane or desflurane");
    }
    if (web_take_restart_mark()) dos_mark_started_by_restart();
    if (web_body_model_asked()) body_choose_model("body");
    if (!web_start_lesson()) host_exit(usageStatusOfPage, "the lesson cannot be read");
    bandChanged = true;
    redrawNeeded = true;
}

int64_t host_clock_us() {
    return lesson_host_active() ? lesson_host_clock_us() : program_clock_us(now_us());
}

// While the simulation runs the page wakes about ten times a second, and the program runs the
// steps due meanwhile back to back (hosts/common/program_clock.h); the canvas is drawn once,
// after them. A lesson keeps a clock of its own.
void host_sleep_until_us(int64_t us) {
    if (lesson_host_active()) {
        lesson_host_sleep_until(us);
        return;
    }
    for (;;) {
        if (program_clock_reached(us, now_us())) return;
        present_if_due();
        const int64_t nowUs = now_us();
        const int64_t wakeUs = std::min(program_clock_wake_us(us), present_due_us());
        emscripten_sleep(static_cast<unsigned>(wait_ms(std::max<int64_t>(wakeUs - nowUs, 0))));
        program_clock_woke(now_us());
    }
}

void host_poll_events() {
    // Keys come in while the program waits, when the browser runs its event handlers; between
    // waits nothing can arrive, so there is nothing to take here.
}

void host_wait_for_key() {
    if (lesson_host_idle(true, false) && !keyboard_ring_empty()) return;
    for (;;) {
        present_if_due();
        program_clock_follow(now_us()); // a menu over a running simulation pauses on real time
        if (!keyboard_ring_empty()) return;
        if (lesson_host_has_request() && lesson_host_idle(true, false) && !keyboard_ring_empty())
            return;
        wait_for_key_until(never, "idle");
    }
}

void host_pass_end(bool running, int64_t nextStepDueUs) {
    if (console_key_waiting()) return;
    if (lesson_host_idle(false, running)) return;
    // Stopped, the program has nothing to do until a key comes: sleep for it. Running, it sleeps
    // until the next step is due, but a key wakes it at once, so a long step never delays one.
    const bool lesson = lesson_host_active();
    const int64_t dueUs = lesson ? lesson_host_real_us(nextStepDueUs) : nextStepDueUs;
    const int64_t deadlineUs = running ? dueUs : never;
    for (;;) {
        if (!keyboard_ring_empty()) return;
        if (lesson ? now_us() >= deadlineUs
                   : running && program_clock_reached(deadlineUs, now_us()))
            return;
        present_if_due();
        if (lesson_host_has_request()) return; // the next pass's idle point acts on it
        wait_for_key_until(lesson ? deadlineUs : program_clock_wake_us(deadlineUs),
                           running ? "running" : "idle");
        program_clock_woke(now_us());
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
    status &= 0xFF;
    close_screen();
    print_exit_cause(status, cause);
    web_show_end(status, status != 0 && cause ? cause : nullptr);
    // Ending from inside a timer's callback lets the run-time end the module quietly, whichever
    // wait the program was resumed from.
    emscripten_sleep(0);
    emscripten_force_exit(status);
}

void host_exec_self() {
    // The page loads afresh: the program starts from its defaults, like a new process; a lesson
    // goes on in it where it stood.
    close_screen();
    if (!web_lesson_restart()) web_reload();
    for (;;)
        emscripten_sleep(60000);
}
