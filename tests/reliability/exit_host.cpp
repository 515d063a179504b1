// A host for the exit-path tests: virtual time, a list of key words handed out one at a time
// whenever the program is idle, an allocation failure planned before a chosen key, and an end
// that reports what the screen and the keyboard buffer look like when the process ends.
#include "tests/reliability/exit_host.h"

#include <cstdio>
#include <cstdlib>

#include "display/graphics.h"
#include "platform/host.h"
#include "platform/platform.h"

ExitHost exitHost;

namespace {
constexpr int outOfKeysStatus = 99; // the program waited for a key that the test did not plan
constexpr int maxPassesAfterLastKey = 10000;

void hand_out_next_key() {
    if (exitHost.nextKey == exitHost.failBeforeKey) dos_fail_allocation(exitHost.failNth);
    if (exitHost.nextKey >= exitHost.keys.size()) {
        std::fprintf(stderr, "exit host: the program waits for a key and none will come\n");
        std::_Exit(outOfKeysStatus);
    }
    keyboard_ring_put(exitHost.keys[exitHost.nextKey++]);
}
} // namespace

void host_start(int, char**) {}
int64_t host_clock_us() {
    return exitHost.nowUs;
}
void host_sleep_until_us(int64_t us) {
    if (us > exitHost.nowUs) exitHost.nowUs = us;
}
void host_poll_events() {}
void host_wait_for_key() {
    if (keyboard_ring_empty()) hand_out_next_key();
}
// After the last key the simulation may run on for a while (a failing step comes some steps
// after the change that causes it); a program that is still running then has not ended.
void host_pass_end(bool running, int64_t nextStepDueUs) {
    if (running) host_sleep_until_us(nextStepDueUs);
    if (console_key_waiting()) return;
    if (exitHost.nextKey < exitHost.keys.size() || !running ||
        ++exitHost.passesAfterLastKey > maxPassesAfterLastKey)
        hand_out_next_key();
}
uint8_t host_model_byte() {
    return 0xFC;
}
uint16_t host_equipment_word() {
    return 0x0002;
}
uint16_t host_speed_test_count() {
    return 65535;
}
void host_exit(int status, const char* cause) {
    int escWords = 0;
    for (int offset = keyboardFirstSlot; offset <= keyboardLastSlot; offset += 2)
        if (bios_keyboard_word(offset) == keyWordEsc) ++escWords;
    std::fprintf(stderr,
                 "at the end: video mode %d, visual page %d, active page %d, %d Esc words\n",
                 graphics.videoMode, graphics.visualPage, graphics.activePage, escWords);
    print_exit_cause(status, cause);
    std::fflush(stderr);
    std::_Exit(status);
}
void host_exec_self() {}
