#include "body/body_agents.h"

#include <cmath>

namespace {

// Sources in docs/model.md. The rest of the vessel-rich group takes the liver/blood coefficient
// where one is published and brain/blood where not; the vessel-poor group takes muscle/blood.
// Vapour per ml of liquid is density / molar mass x 24.06 l/mol (an ideal gas at 20 degrees).
// The liver's extraction makes the model metabolise the published share of the uptake of one
// hour at 1 MAC over the following two days.
constexpr BodyAgent publishedAgents[bodyAgentSlots] = {
    {104.0, 0.47, {1.1, 1.1, 1.2, 2.3, 1.2}, 0, 0},       // Nitrous oxide (a gas)
    {6.6, 0.45, {1.3, 1.4, 2.0, 27, 2.0}, 0, 209.8},      // Desflurane
    {1.80, 0.65, {1.7, 1.8, 3.1, 48, 3.1}, 0.015, 182.8}, // Sevoflurane
    {1.17, 1.4, {1.6, 1.8, 2.9, 45, 2.9}, 0, 195.1},      // Isoflurane
    {0.75, 2.5, {1.9, 2.1, 3.4, 51, 3.4}, 0.22, 226.7},   // Halothane
    {1.63, 1.8, {1.4, 2.1, 1.7, 36, 1.7}, 0.024, 197.8},  // Enflurane
    {1.92, 12.0, {2.0, 2.0, 1.3, 5, 1.3}, 0, 231.4},      // Diethyl ether
    {},                                                   // the user agent
};

} // namespace

BodyAgent bodyAgents[bodyAgentSlots] = {publishedAgents[0], publishedAgents[1], publishedAgents[2],
                                        publishedAgents[3], publishedAgents[4], publishedAgents[5],
                                        publishedAgents[6], publishedAgents[7]};

const char* const bodyAgentNames[bodyAgentSlots + 1] = {
    "",          "Nitrous oxide", "Desflurane", "Sevoflurane", "Isoflurane", "Halothane",
    "Enflurane", "Diethyl ether", "", // the user agent's name is the user's
};

void body_agents_reset() {
    for (int s = 0; s < bodyAgentSlots; ++s)
        bodyAgents[s] = publishedAgents[s];
}

double body_mac_at_age(double mac40, double age) {
    return mac40 * std::pow(10.0, -0.00269 * (age - 40.0));
}
