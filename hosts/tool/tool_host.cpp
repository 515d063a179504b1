// The host of the tools that draw with the program's font, colours and icon but never run the
// program (vapora-plot, make-icon): real time, no window and no keyboard. The libraries they
// link reach the host only on paths the tools never take (the program's end and restart, the
// clock), so every function here just does the plain thing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/host.h"
#include "platform/platform.h"

namespace {

const auto toolStart = std::chrono::steady_clock::now();

} // namespace

void host_start(int, char**) {}
int64_t host_clock_us() {
    const auto since = std::chrono::steady_clock::now() - toolStart;
    return std::chrono::duration_cast<std::chrono::microseconds>(since).count();
}
void host_sleep_until_us(int64_t us) {
    std::this_thread::sleep_until(toolStart + std::chrono::microseconds(us));
}
void host_poll_events() {}
void host_wait_for_key() {
    // No key can ever come: waiting would never end.
    host_exit(1, "no keyboard: this tool reads no keys");
}
void host_pass_end(bool, int64_t) {}
uint8_t host_model_byte() {
    return modelByteAt;
}
uint16_t host_equipment_word() {
    return equipmentCoprocessor;
}
uint16_t host_speed_test_count() {
    return 65535; // never timed: a tool runs no start-up
}
void host_exit(int status, const char* cause) {
    print_exit_cause(status, cause);
    std::fflush(stdout);
    std::_Exit(status);
}
void host_exec_self() {} // returns: a tool cannot start afresh
