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
// The inspired concentration the user sets with the arrow keys, in multiples of MAC divided by
// 100 (0.01 is one MAC); the main loop turns it into uptake.inspired.
extern float inspiredSetting;
extern float n2oDecayRate;
extern int16_t calculationFailed;

void uptake_reset(); // zero state and no inspired setting (tests)
void init_n2o_decay_rate();
float n2o_boost(); // l/min, from the simulated clock
// One explicit Euler step of every simulated series with step dt and extra ventilation boost
// for the series with nitrous oxide. Returns false when an alveolar value fails the test
// against zero; series after the failing one keep their values.
bool advance_uptake(float dt, float boost);
