// The body model's agents: today's agents and the user agent, with published partition
// coefficients, MAC at 40 years and the liquid a vaporiser turns into vapour.
#pragma once

#include <cstdint>

// The body model's tissue groups, in the order of every per-tissue array.
enum BodyTissue : int { bodyBrain, bodyRestRich, bodyMuscle, bodyFat, bodyPoor };
constexpr int bodyTissueCount = 5;

struct BodyAgent {
    double mac40 = 0;                         // per cent of one atmosphere, at 40 years
    double bloodGas = 0;                      // blood/gas
    double tissueBlood[bodyTissueCount] = {}; // tissue/blood, by BodyTissue
    double extraction = 0;      // fraction of the agent in the liver's blood that is metabolised
    double vapourPerLiquid = 0; // ml of vapour at 20 degrees from 1 ml of liquid; 0: a gas
};

constexpr int bodyAgentSlots = 8;           // slot 7 is the user agent
constexpr int bodyNitrousSlot = 0;          // nitrous oxide, also the carrier of the "+ N2O" series
constexpr double bodyDefaultCarrier = 0.65; // nitrous oxide in the "+ N2O" series' fresh gas
extern BodyAgent bodyAgents[bodyAgentSlots];
extern const char* const bodyAgentNames[bodyAgentSlots + 1]; // by agent number; 8 the user's

void body_agents_reset(); // the published values; the user agent all zero
// MAC at an age in years (above one year): MAC40 x 10^(-0.00269 x (age - 40)).
double body_mac_at_age(double mac40, double age);
