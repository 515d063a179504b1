// Every failing end that an allocation failure can cause, reached through the whole program
// (start-up, menus, dialogs, the failed model step's message), and the quit: each ends with its
// status and its line on standard error, with the screen back in the start-up mode showing
// page 0 and no Esc word left in the keyboard buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/main_loop.h"
#include "tests/reliability/exit_host.h"
#include "tests/support/key_words.h"

namespace {

constexpr uint16_t keyC = 0x2E63;
constexpr uint16_t keyE = 0x1265;
constexpr uint16_t keyP = 0x1970;
constexpr uint16_t keyT = 0x1474;
enum class PlannedFailure { none, atStartUp, beforeTheLastKey };
constexpr PlannedFailure atStartUp = PlannedFailure::atStartUp;
constexpr PlannedFailure beforeTheLastKey = PlannedFailure::beforeTheLastKey;

std::vector<uint16_t> operator+(std::vector<uint16_t> keys, const std::vector<uint16_t>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

std::vector<uint16_t> repeated(uint16_t key, int count) {
    return std::vector<uint16_t>(static_cast<size_t>(count), key);
}

// Isoflurane displayed, the simulation started, the trend page on view.
const std::vector<uint16_t> running = {keyDown, keyEnter, keyUp, keyEnter, keyUp, keyC};

struct ExitCase {
    const char* name;
    std::vector<uint16_t> keys;
    PlannedFailure failure;
    int failNth; // the n-th allocation from the planned point on fails
    int status;
    const char* cause; // a regular expression; nullptr for the quit
};

const std::vector<ExitCase> exitCases = {
    {"digit scratch image", {}, atStartUp, 1, 254, "no memory for a digit image"},
    {"digit file contents", {}, atStartUp, 2, 255, "the contents of the digit file test.tst"},
    {"inspired history", {}, atStartUp, 3, 51, "the history of the inspired trace"},
    {"arterial history", {}, atStartUp, 4, 52, "an arterial history"},
    {"brain history", {}, atStartUp, 5, 53, "a brain history"},
    {"muscle history", {}, atStartUp, 6, 54, "a muscle history"},
    {"last fat history", {}, atStartUp, 67, 55, "a fat history"},
    {"agent menu at start-up", {}, atStartUp, 68, 1, "a list box's saved screen area"},
    {"message box of the agent menu",
     {keyDown, keyUp, keyEnter},
     beforeTheLastKey,
     1,
     10,
     "a box's saved screen area"},
    {"exit menu's saved area", running + std::vector<uint16_t>{keyEsc}, beforeTheLastKey, 1, 1,
     "a list box's saved screen area or its working line"},
    {"exit menu's working line", running + std::vector<uint16_t>{keyE}, beforeTheLastKey, 2, 1,
     "a list box's saved screen area or its working line"},
    {"clock menu's bar", running + std::vector<uint16_t>{keyT}, beforeTheLastKey, 3, 2,
     "a list's selection bar"},
    {"patient editor's box", running + std::vector<uint16_t>{keyP}, beforeTheLastKey, 1, 10,
     "a box's saved screen area"},
    // Minute volume 2.0 at 20 breaths/min: the next step fails and its message cannot be shown.
    {"calculation failure's message box",
     running + std::vector<uint16_t>{keyP, keyUp, keyUp} + repeated(keyLeft, 30) +
         std::vector<uint16_t>{keyDown} + repeated(keyRight, 10) + std::vector<uint16_t>{keyEnter},
     beforeTheLastKey, 1, 10, "a box's saved screen area"},
    {"quit from the trend page", running + std::vector<uint16_t>{keyEsc, keyDown, keyEnter},
     PlannedFailure::none, 0, 0, nullptr},
};

class ExitPathDeathTest : public testing::TestWithParam<ExitCase> {};

[[noreturn]] void run_program(const ExitCase& c) {
    exitHost = ExitHost{};
    exitHost.keys = c.keys;
    if (c.failure == atStartUp) dos_fail_allocation(c.failNth);
    if (c.failure == beforeTheLastKey) {
        exitHost.failBeforeKey = c.keys.size() - 1;
        exitHost.failNth = c.failNth;
    }
    vapora_main();
}

TEST_P(ExitPathDeathTest, EndsWithItsStatusTheScreenRestoredAndItsLine) {
    const ExitCase& c = GetParam();
    std::string expected = "at the end: video mode -1, visual page 0, active page 0, 0 Esc words\n";
    if (c.cause)
        expected += std::string("vapora: .*") + c.cause + ".* \\(status " +
                    std::to_string(c.status) + "\\)\n";
    EXPECT_EXIT(run_program(c), testing::ExitedWithCode(c.status), "^" + expected + "$") << c.name;
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, ExitPathDeathTest, testing::ValuesIn(exitCases),
                         [](const testing::TestParamInfo<ExitCase>& caseInfo) {
                             std::string name;
                             for (const char* p = caseInfo.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
