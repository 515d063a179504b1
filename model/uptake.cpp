#include "model/uptake.h"

#include <cmath>

#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/sure_rounding.h"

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

// The formulas of one step, once for each arithmetic: long double, as the model is defined, and
// double for the first try where long double is slow (model/sure_rounding.h).
template <class T>
T lung_balance(T alveolar, T inspired, T venous, T arterial, T ventilation, T q, T lambda, T dt,
               T lungSize) {
    const T inflow = inspired * ventilation + q * lambda * venous;
    const T outflow = alveolar * ventilation + arterial * lambda * q;
    return alveolar + (inflow - outflow) * (dt / lungSize);
}

template <class T> T tissue_step(T p, T arterial, T dt, T timeConstant) {
    return p + (arterial - p) * dt / timeConstant;
}

template <class T>
T flow_weighted_mean(const float (&values)[tissueCount], const float (&flows)[tissueCount],
                     T cardiacOutput) {
    T sum = 0;
    for (int k = 0; k < tissueCount; ++k)
        sum += flows[k] * T{values[k]};
    return sum / cardiacOutput;
}

float new_alveolar(float alveolar, float inspired, float venous, float arterial,
                   long double ventilation, float q, float lambda, float dt) {
    using LD = long double;
    const float lungSize = patient.lungSize;
    float rounded = 0;
    if (uptakeDoubleFirst) {
        const double v = static_cast<double>(ventilation);
        const double x =
            lung_balance<double>(alveolar, inspired, venous, arterial, v, q, lambda, dt, lungSize);
        // Every term in magnitude, for the bound of the error.
        const double size = std::fabs(alveolar) +
                            (std::fabs(inspired * v) + std::fabs(double{q} * lambda * venous) +
                             std::fabs(alveolar * v) + std::fabs(double{arterial} * lambda * q)) *
                                std::fabs(double{dt} / lungSize);
        if (round_surely(x, rounding_tolerance(size), rounded)) return rounded;
    }
    return static_cast<float>(lung_balance<LD>(alveolar, inspired, venous, arterial, ventilation, q,
                                               lambda, dt, lungSize));
}

float new_tissue(float p, float arterial, float dt, float timeConstant) {
    float rounded = 0;
    if (uptakeDoubleFirst) {
        const double x = tissue_step<double>(p, arterial, dt, timeConstant);
        const double size = std::fabs(p) + (std::fabs(arterial) + std::fabs(p)) *
                                               std::fabs(double{dt} / timeConstant);
        if (round_surely(x, rounding_tolerance(size), rounded)) return rounded;
    }
    return static_cast<float>(tissue_step<long double>(p, arterial, dt, timeConstant));
}

float new_venous(const float (&tissues)[tissueCount], const float (&flows)[tissueCount],
                 float cardiacOutput) {
    float rounded = 0;
    if (uptakeDoubleFirst) {
        const double x = flow_weighted_mean<double>(tissues, flows, cardiacOutput);
        double size = 0;
        for (int k = 0; k < tissueCount; ++k)
            size += std::fabs(double{flows[k]} * tissues[k]);
        size /= std::fabs(cardiacOutput);
        if (round_surely(x, rounding_tolerance(size), rounded)) return rounded;
    }
    return static_cast<float>(flow_weighted_mean<long double>(tissues, flows, cardiacOutput));
}

// One forward Euler step of series i of slot s at effective ventilation VA; false when the
// alveolar value fails the test against zero (negative or not a number).
bool advance_series(int i, int s, long double ventilation, float dt) {
    uptake.alveolar[i] =
        new_alveolar(uptake.alveolar[i], uptake.inspired[i], uptake.venous[i], uptake.arterial[i],
                     ventilation, patient.cardiacOutput, agentTable[s].bloodGas, dt);
    // End-capillary blood leaves the lung in equilibrium with alveolar gas.
    uptake.arterial[i] = uptake.alveolar[i];
    if (!(uptake.alveolar[i] >= 0.0)) return false;

    float* const tissues[tissueCount] = {&uptake.brain[i], &uptake.muscle[i], &uptake.fat[i],
                                         &uptake.tissue4[i], &uptake.tissue5[i]};
    const float flows[tissueCount] = {patient.brainFlow, patient.muscleFlow, patient.fatFlow,
                                      patient.tissue4Flow, patient.tissue5Flow};
    float values[tissueCount] = {};
    for (int k = 0; k < tissueCount; ++k) {
        *tissues[k] = new_tissue(*tissues[k], uptake.arterial[i], dt, patient.timeConstant[k][s]);
        values[k] = *tissues[k];
    }
    // The flows add up to the cardiac output: the flow-weighted mean of the tissues.
    uptake.venous[i] = new_venous(values, flows, patient.cardiacOutput);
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
