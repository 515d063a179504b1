// The machine's identity as the BIOS reports it, and the speed test of the tick count.
#include "platform/host.h"
#include "platform/platform.h"
#include "platform/speed_test.h"

uint8_t bios_model_byte() {
    return host_model_byte();
}

uint16_t bios_equipment_word() {
    return host_equipment_word();
}

uint16_t bios_speed_test_count() {
    return host_speed_test_count();
}

uint16_t run_speed_test_loop() {
    uint16_t target = static_cast<uint16_t>(bios_tick_count() + 2);
    for (;;) {
        // Sleep through the wait for the boundary; only the counted tick is spent busy.
        while (static_cast<int16_t>(bios_tick_count() - target) < 0)
            sleep_until_us(clock_us() + 1000);
        if (bios_tick_count() == target) break;
        // The process was held up past the boundary: count from the next one instead.
        target = static_cast<uint16_t>(bios_tick_count() + 1);
    }
    uint16_t passes = 0;
    while (bios_tick_count() == target) {
        // The pass count saturates instead of wrapping, so a fast machine is never counted as
        // slow. Once saturated, the rest of the tick cannot change the result: stop there.
        if (passes == 65535) break;
        ++passes;
    }
    return passes;
}
