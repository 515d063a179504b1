// A user agent defined before the first menu, as if its keys had been typed into the user agent
// editor: based on Isoflurane, each value stepped with Left or Right until it shows the value
// asked for (the fewer presses of the two), then Enter and the name. The two presets are the
// modern agents of the help text's exercise 8.
#pragma once

#include <cstdint>

constexpr int userAgentValueCount = 5; // MAC, blood / gas, brain / blood, muscle / blood, fat / blood

struct UserAgentDefinition {
    char name[20] = {}; // 1 to 19 characters
    double values[userAgentValueCount] = {};
};

// "sevoflurane" or "desflurane" (any case) into definition; false for any other word.
bool user_agent_preset(const char* word, UserAgentDefinition& definition);

// The presses from the value that workRecord's row (1 to 5) holds now to the first that shows
// as value does ("%5.2f"): positive for Right, negative for Left. false when no number of
// presses in either direction shows it.
bool user_agent_presses(int16_t row, double value, int& presses);

// Defines the user agent as the editor would have (simulatedAgentCount becomes 8); false, with
// nothing defined, when a value cannot be reached (failedRow then names its row, 1 to 5).
bool define_user_agent_as_typed(const UserAgentDefinition& definition, int16_t& failedRow);
