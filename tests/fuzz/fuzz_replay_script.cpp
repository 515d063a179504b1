// The replay driver's script parser on any bytes: a script is read whole, from its first line
// and from a restart's resume line, and an error always names a line and says something.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hosts/replay/replay_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    for (int resumeLine : {0, 2}) {
        ReplayScript script;
        ReplayScriptError error;
        if (!parse_replay_script(content, resumeLine, script, error) &&
            (error.lineNumber < 1 || error.message.empty()))
            std::abort();
    }
    return 0;
}
