// The agents the model can simulate: seven built-in agents and the user agent (slot 7), the
// displayed series, and the scale that expresses partial pressures in multiples of MAC.
#pragma once

#include <cstdint>

struct AgentRecord {
    float mac = 0;          // per cent of one atmosphere
    float bloodGas = 0;
    float brainBlood = 0;
    float muscleBlood = 0;
    float fatBlood = 0;
    float tissue4Blood = 0; // never shown, never edited
    float tissue5Blood = 0;
};

constexpr int agentSlots = 8;
constexpr int seriesCount = 16; // series s: slot s alone; s + 8: slot s with nitrous oxide
using AgentTable = AgentRecord[agentSlots];
extern AgentTable agentTable;

extern const char* agentNames[agentSlots + 1]; // by agent number 1..8; entry 0 unused
extern char userAgentName[20];
extern uint8_t simulatedAgentCount;

struct DisplayedEntry {
    uint8_t agent = 0;   // 1..8, 0 marks an empty entry
    uint8_t withN2O = 0; // 1: the agent given together with nitrous oxide
};
struct DisplayedAgents {
    DisplayedEntry entries[3];
    uint8_t displayedCount = 0;
};
extern DisplayedAgents displayedAgents;

extern float macScale[agentSlots];

void agents_reset(); // the program-start contents (tests)
void compute_mac_scales();
inline int entry_series(const DisplayedEntry& e) { return (e.agent - 1) + 8 * e.withN2O; }
inline int entry_slot(const DisplayedEntry& e) { return e.agent - 1; }
