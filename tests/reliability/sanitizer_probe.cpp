// Shows that the sanitizer build turns each kind of fault into a failing end: a leak found at
// the quick exit that the program's ends take, a read past a heap buffer, undefined behaviour.
//   sanitizer-probe clean|leak|overflow|undefined
#include <cstdlib>
#include <cstring>

namespace {
void* volatile keptPointer = nullptr; // the optimiser must not drop the faults below
volatile int probeCount = 0;
volatile int pastTheEnd = 600;
} // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "clean";
    if (std::strcmp(mode, "leak") == 0) {
        keptPointer = std::malloc(600);
        keptPointer = nullptr; // the only reference is gone
    } else if (std::strcmp(mode, "overflow") == 0) {
        char* buffer = static_cast<char*>(std::calloc(600, 1));
        keptPointer = buffer;
        probeCount = buffer[pastTheEnd]; // one byte past the buffer
    } else if (std::strcmp(mode, "undefined") == 0) {
        int value = 0x7FFFFFFF;
        value += probeCount + 1; // signed overflow
        probeCount = value;
    }
    std::free(keptPointer);
    std::_Exit(0); // the way every end of the program leaves
}
