#include "model/uptake.h"

#include <cmath>

#include "model/patient.h"
#include "model/sim_clock.h"

UptakeState uptake = {};
float inspiredSetting = 0;
float n2oDecayRate = 0;
int16_t calculationFailed = 0;

void uptake_reset() {
    uptake = UptakeState{};
    inspiredSetting = 0;
    calculationFailed = 0;
}

void init_n2o_decay_rate() {
    // A half-life of 2.5 simulated minutes.
    n2oDecayRate = static_cast<float>(std::log(2.0) / 2.5);
}

float n2o_boost() {
    // Read from the simulated clock, so the boost changes only at plot ticks.
    const double minutes = static_cast<unsigned>(simulatedClock.simHours) * 60.0 +
                           static_cast<unsigned>(simulatedClock.simMinutes) +
                           static_cast<unsigned>(simulatedClock.simSeconds) / 60.0;
    return static_cast<float>(0.5 * patient.alveolarVentilation *
                              std::exp(-static_cast<double>(n2oDecayRate) * minutes));
}

namespace {

// One forward Euler step of series i of slot s at effective ventilation VA; false when the
// alveolar value fails the test against zero (negative or not a number).
bool advance_series(int i, int s, long double ventilation, float dt) {
    using LD = long double;
    const LD q = patient.cardiacOutput;
    const LD lambda = agentTable[s].bloodGas;
    const LD inflow = uptake.inspired[i] * ventilation + q * lambda * uptake.venous[i];
    const LD outflow = uptake.alveolar[i] * ventilation + uptake.arterial[i] * lambda * q;
    uptake.alveolar[i] =
        static_cast<float>(uptake.alveolar[i] + (inflow - outflow) * (LD{dt} / patient.lungSize));
    // End-capillary blood leaves the lung in equilibrium with alveolar gas.
    uptake.arterial[i] = uptake.alveolar[i];
    if (!(uptake.alveolar[i] >= 0.0)) return false;

    float* const tissues[tissueCount] = {&uptake.brain[i], &uptake.muscle[i], &uptake.fat[i],
                                         &uptake.tissue4[i], &uptake.tissue5[i]};
    const float flows[tissueCount] = {patient.brainFlow, patient.muscleFlow, patient.fatFlow,
                                      patient.tissue4Flow, patient.tissue5Flow};
    const LD arterial = uptake.arterial[i];
    LD venousSum = 0;
    for (int k = 0; k < tissueCount; ++k) {
        float& p = *tissues[k];
        p = static_cast<float>(p + (arterial - p) * dt / patient.timeConstant[k][s]);
        venousSum += flows[k] * LD{p};
    }
    // The flows add up to the cardiac output: the flow-weighted mean of the tissues.
    uptake.venous[i] = static_cast<float>(venousSum / patient.cardiacOutput);
    return true;
}

} // namespace

bool advance_uptake(float dt, float boost) {
    const long double ventilation = patient.alveolarVentilation;
    const long double boostedVentilation = ventilation + boost;
    for (int s = 0; s < simulatedAgentCount; ++s) {
        if (!advance_series(s, s, ventilation, dt)) return false;
        if (!advance_series(s + 8, s, boostedVentilation, dt)) return false;
    }
    return true;
}
