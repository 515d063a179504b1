// The host of the unit tests: virtual time that moves only when the program sleeps or a test
// moves it, keys that tests put into the ring, and a machine identity tests can set.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

struct TestHost {
    int64_t nowUs = 0;
    uint8_t modelByte = modelByteAt;
    uint16_t equipmentWord = equipmentCoprocessor;
    uint16_t speedCount = 65535;
    int waitsForKey = 0; // how often the program blocked on an empty ring
    int eventPolls = 0;  // how often the program let the host take its events
    // Words handed out one at a time when the program blocks on an empty ring; the visual page
    // as it was at each such wait is kept in screensOnWait. With none left the program ends.
    std::vector<uint16_t> keysOnWait;
    std::vector<std::vector<uint8_t>> screensOnWait;
};
extern TestHost testHost;

void test_host_reset();                // time 0, default machine, empty ring, no push-back
void test_host_type(const char* keys); // printable characters into the ring, one word each
void test_host_key(uint16_t word);     // one BIOS word into the ring
