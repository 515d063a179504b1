// The DOS memory service: every allocation of the program, with a planned failure for tests.
#include <cstdlib>

#include "platform/platform.h"

namespace {
int allocationsUntilFailure = 0; // 0: no failure planned
uint32_t allocationCount = 0;
} // namespace

void* dos_alloc(size_t bytes) {
    ++allocationCount;
    if (allocationsUntilFailure > 0 && --allocationsUntilFailure == 0) return nullptr;
    return std::malloc(bytes ? bytes : 1);
}

void dos_free(void* block) {
    std::free(block);
}

void dos_fail_allocation(int nth) {
    allocationsUntilFailure = nth > 0 ? nth : 0;
}

uint32_t dos_allocation_count() {
    return allocationCount;
}
