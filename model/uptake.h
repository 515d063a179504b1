// The compartment model: lungs in equilibrium with arterial blood, five tissues perfused in
// parallel, mixed venous blood; every agent twice, alone and with nitrous oxide.
#pragma once

#include <cstdint>

#include "model/agents.h"

struct UptakeState {
    float inspired[seriesCount] = {};
    float alveolar[seriesCount] = {};
    float arterial[seriesCount] = {};
    float venous[seriesCount] = {};
    float brain[seriesCount] = {};
    float muscle[seriesCount] = {};
    float fat[seriesCount] = {};
    float tissue4[seriesCount] = {};
    float tissue5[seriesCount] = {};
};
extern UptakeState uptake;
extern float n2oDecayRate;
extern int16_t calculationFailed;

void uptake_reset(); // zero state (tests)
void init_n2o_decay_rate();
float n2o_boost(); // l/min, from the simulated clock
// One explicit Euler step of every simulated series with step dt and extra ventilation boost
// for the series with nitrous oxide. Returns false when an alveolar value fails the test
// against zero; series after the failing one keep their values.
bool advance_uptake(float dt, float boost);
