#include "model/agents.h"

namespace {

// The built-in agents; slot 7 (the user agent) stays zero until the user defines it.
constexpr AgentRecord builtInAgents[agentSlots] = {
    {1.15f, 1.4f, 2.57f, 4.0f, 67.5f, 2.8f, 2.5f},    // Isoflurane
    {0.75f, 2.3f, 1.78f, 2.6f, 80.4f, 2.8f, 3.1f},    // Halothane
    {1.68f, 1.9f, 1.37f, 1.58f, 55.3f, 2.8f, 2.0f},   // Enflurane
    {1.92f, 12.0f, 1.04f, 0.98f, 5.5f, 1.05f, 1.05f}, // Diethyl ether
    {0.64f, 8.5f, 1.36f, 1.86f, 31.1f, 1.88f, 1.88f}, // Chloroform
    {9.2f, 0.47f, 0.91f, 1.4f, 29.8f, 0.74f, 0.74f},  // Cyclopropane
    {0.23f, 9.0f, 1.88f, 2.1f, 82.2f, 1.17f, 1.17f},  // Trichloroethylene
    {},                                               // user agent
};

constexpr const char* builtInNames[agentSlots + 1] = {
    "",           "Isoflurane",   "Halothane",         "Enflurane", "Diethyl ether",
    "Chloroform", "Cyclopropane", "Trichloroethylene",
    "", // the user agent has no name until it is defined
};

} // namespace

AgentTable agentTable = {builtInAgents[0], builtInAgents[1], builtInAgents[2], builtInAgents[3],
                         builtInAgents[4], builtInAgents[5], builtInAgents[6], builtInAgents[7]};
const char* agentNames[agentSlots + 1] = {builtInNames[0], builtInNames[1], builtInNames[2],
                                          builtInNames[3], builtInNames[4], builtInNames[5],
                                          builtInNames[6], builtInNames[7], builtInNames[8]};
char userAgentName[20] = {};
uint8_t simulatedAgentCount = 7;
DisplayedAgents displayedAgents = {};
float macScale[agentSlots] = {};

void agents_reset() {
    for (int s = 0; s < agentSlots; ++s)
        agentTable[s] = builtInAgents[s];
    for (int a = 0; a <= agentSlots; ++a)
        agentNames[a] = builtInNames[a];
    for (char& c : userAgentName)
        c = 0;
    simulatedAgentCount = 7;
    displayedAgents = DisplayedAgents{};
    for (float& scale : macScale)
        scale = 0;
}

void compute_mac_scales() {
    // 40 scale units per MAC: p / macScale is 40 when p = mac / 100.
    for (int s = 0; s < simulatedAgentCount; ++s)
        macScale[s] = static_cast<float>(static_cast<long double>(agentTable[s].mac) * 0.00025);
}
