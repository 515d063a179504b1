// The replay driver's scripts: key names and script lines, read into commands without running
// anything, so that the unit tests can build them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_names.h"
#include "platform/platform.h"

// ---- script lines ---------------------------------------------------------------------------
enum class ReplayCommandKind {
    key,
    type,
    wait,
    waitClock,
    shot,
    shot43,
    csv,
    screen,
    colours,
    state,
    machine,
    failAlloc,
    model,
};

constexpr int replayVisualPage = -1; // the page the monitor shows

struct ReplayCommand {
    int lineNumber = 0;
    ReplayCommandKind kind = ReplayCommandKind::state;
    uint16_t keyWord = 0;
    int keyCount = 1;
    std::string text; // type: the characters; shot, csv: the file name; model: its name
    int64_t waitMs = 0;
    int32_t clockSeconds = 0; // wait-clock: the readout as seconds, hours up to 255
    int page = 0;             // 0, 1 or replayVisualPage
    bool setsModel = false;   // machine
    uint8_t modelByte = 0;
    bool setsCoprocessor = false;
    bool coprocessor = false;
    bool setsSpeedCount = false;
    uint16_t speedCount = 0;
    int failNth = 0; // fail-alloc
};

enum class ReplayParse { blank, command, error };

// One line of a script. '#' at the start of a line, or at the start of a word after the
// command's arguments, begins a comment; the text of `type` and the key name of `key` are
// taken literally, so `key #` and `type a#b` type a '#'.
ReplayParse parse_replay_line(const std::string& line, int lineNumber, ReplayCommand& command,
                              std::string& error);

// ---- whole scripts --------------------------------------------------------------------------
struct ReplayScript {
    std::vector<ReplayCommand> commands; // from the resume line on
    // The machine, fail-alloc and model lines ahead of every other command set up the start.
    uint8_t modelByte = modelByteAt;
    uint16_t equipmentWord = equipmentCoprocessor;
    uint16_t speedCount = 65535;
    int startFailNth = 0; // 0: no allocation planned to fail
    std::string modelName; // a model line's: "body" or "classic"; empty for the default
};

struct ReplayScriptError {
    int lineNumber = 0;
    std::string message;
};

// The whole text of a script; the commands before resumeLine are checked but left out.
bool parse_replay_script(const std::string& content, int resumeLine, ReplayScript& script,
                         ReplayScriptError& error);
