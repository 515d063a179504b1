// The run-time clock and the BIOS tick count, both read from the host's microsecond clock.
#include "platform/host.h"
#include "platform/platform.h"

int32_t clock_ms() {
    return static_cast<int32_t>(host_clock_us() / 1000);
}

int64_t clock_us() {
    return host_clock_us();
}

uint16_t bios_tick_count() {
    // The PC's timer runs at 1193182 Hz divided by 65536; integer arithmetic keeps the tick
    // boundaries exact (the product fits 64 bits for some 89 days of run time).
    const int64_t us = host_clock_us();
    return static_cast<uint16_t>(us * 1193182 / 65536 / 1000000);
}

void sleep_until_us(int64_t us) {
    host_sleep_until_us(us);
}
