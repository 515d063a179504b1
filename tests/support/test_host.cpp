/*
 * Stands in for the machine with the fields of testHost, which tests set beforehand and inspect
 * afterwards. Time moves when the program sleeps, and keys come from the ring or, once the program
 * waits, from keysOnWait.
 */
#include "tests/support/test_host.h"

#include <cstdio>
#include <cstdlib>

#include "display/graphics.h"
#include "platform/host.h"
#include "platform/platform.h"

TestHost testHost;

void test_host_reset() {
    testHost = TestHost{};
    keyboard_reset();
    console_reset();
}

void test_host_key(uint16_t word) {
    keyboard_ring_put(word);
}

void test_host_type(const char* keys) {
    // The cast keeps a negative char from filling the high byte: 0x81 becomes 0x0081, not 0xFF81.
    for (const char* p = keys; *p; ++p)
        keyboard_ring_put(static_cast<uint8_t>(*p));
}

void host_start(int, char**) {}
int64_t host_clock_us() {
    return testHost.nowUs;
}
void host_sleep_until_us(int64_t us) {
    if (us > testHost.nowUs) testHost.nowUs = us;
}
void host_poll_events() {
    ++testHost.eventPolls;
}
void host_wait_for_key() {
    ++testHost.waitsForKey;
    if (!testHost.keysOnWait.empty()) {
        // The screen is copied before the key goes in, so it shows what that key answers.
        const uint8_t* page = &graphics.pages[graphics.visualPage][0][0];
        testHost.screensOnWait.emplace_back(page, page + screenWidth * screenHeight);
        keyboard_ring_put(testHost.keysOnWait.front());
        testHost.keysOnWait.erase(testHost.keysOnWait.begin());
        return;
    }
    // Nothing more will arrive: a test that blocks on an empty ring has run out of keys.
    std::fprintf(stderr, "test host: the program waits for a key and none will come\n");
    // Runs the exit handlers, through which screen_at_key_wait gets its picture.
    std::exit(99);
}
void host_pass_end(bool, int64_t) {}
uint8_t host_model_byte() {
    return testHost.modelByte;
}
uint16_t host_equipment_word() {
    return testHost.equipmentWord;
}
uint16_t host_speed_test_count() {
    return testHost.speedCount;
}
void host_exit(int status, const char* cause) {
    print_exit_cause(status, cause);
    // _Exit does not flush stdio buffers.
    std::fflush(stdout);
    std::_Exit(status);
}
void host_exec_self() {}
