// The host of the exit-path tests (tests/reliability/exit_host.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ExitHost {
    int64_t nowUs = 0;
    std::vector<uint16_t> keys; // handed out one at a time when the program is idle
    size_t nextKey = 0;
    size_t failBeforeKey = SIZE_MAX; // before handing out this key, plan the failure
    int failNth = 0;
    int passesAfterLastKey = 0;
};
extern ExitHost exitHost;
