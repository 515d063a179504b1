/*
 * Integrates the uptake of each agent through lung, tissues and circuit, and reads the result
 * back. body_advance splits a time step into substeps; in each, the Runge-Kutta code calls
 * body_derivative four times and then updates the series in bodyModel. gases_of decides for
 * derivative, advance and readout alike which gases a series holds and at what delivered fraction.
 * Dials come from bodyModel, while bodyPatient, breathingSystem and bodyAgents are shared globals
 * read afresh at each evaluation, so they must stay unchanged during a call.
 */
#include "body/body_model.h"

#include <algorithm>
#include <cmath>

BodyModel bodyModel = {};

// Clears the dials, liquid totals and time along with the gas state, but leaves patient, breathing
// system and agent table alone.
void body_model_reset() {
    bodyModel = BodyModel{};
}

// Series 10 is slot 2 with the carrier; series 8 is nitrous oxide itself, so it gets 0 and behaves
// like series 0.
double body_carrier(int series) {
    const int slot = series % bodyAgentSlots;
    return series >= bodyAgentSlots && slot != bodyNitrousSlot ? breathingSystem.carrier : 0.0;
}

double body_oxygen_fraction(int series, double dial) {
    return 1.0 - dial - body_carrier(series);
}

namespace {

// One gas of a series as the equations need it.
struct GasTerms {
    const BodyAgent* agent = nullptr; // nullptr: the gas is absent from this series
    double delivered = 0;
};

// Fills terms and returns how many are valid; with one gas, terms[1] keeps a null agent, so
// callers must loop only to the count. The dial is capped to leave the least oxygen: at a carrier
// of 0.65 the agent gets at most 0.10, alone 0.75.
int gases_of(int series, GasTerms (&terms)[bodyGasCount]) {
    const int slot = series % bodyAgentSlots;
    const double carrier = body_carrier(series);
    const double highest = std::max(0.0, 1.0 - bodyLowestOxygen - carrier);
    terms[0] = GasTerms{&bodyAgents[slot], std::min(bodyModel.dial[slot], highest)};
    if (carrier <= 0) return 1;
    terms[1] = GasTerms{&bodyAgents[bodyNitrousSlot], carrier};
    return 2;
}

// Blood is taken to leave each tissue at that tissue's partial pressure, so the flow-weighted mean
// is the mixed venous value.
double mixed_venous(const BodyGas& gas) {
    double sum = 0;
    for (int k = 0; k < bodyTissueCount; ++k)
        sum += bodyFlowShare[k] * gas.tissue[k];
    return sum; // the shares add up to 1
}

double inspired_of(const BodyGas& gas, const GasTerms& terms) {
    return breathingSystem.kind == bodyCircle ? gas.circuit : terms.delivered;
}

void add_scaled(BodySeries& y, const BodySeries& x, const BodySeries& d, double h, int gases) {
    for (int g = 0; g < gases; ++g) {
        y.gas[g].alveolar = x.gas[g].alveolar + h * d.gas[g].alveolar;
        for (int k = 0; k < bodyTissueCount; ++k)
            y.gas[g].tissue[k] = x.gas[g].tissue[k] + h * d.gas[g].tissue[k];
        y.gas[g].circuit = x.gas[g].circuit + h * d.gas[g].circuit;
    }
}

double weighted(double h, double a, double b, double c, double d) {
    return h / 6 * (a + 2 * b + 2 * c + d);
}

// Every stage starts again from x, so x may change only after all four slopes are known.
void runge_kutta_substep(int series, BodySeries& x, double h, int gases) {
    BodySeries k1, k2, k3, k4, y;
    body_derivative(series, x, k1);
    add_scaled(y, x, k1, h / 2, gases);
    body_derivative(series, y, k2);
    add_scaled(y, x, k2, h / 2, gases);
    body_derivative(series, y, k3);
    add_scaled(y, x, k3, h, gases);
    body_derivative(series, y, k4);
    for (int g = 0; g < gases; ++g) {
        BodyGas& v = x.gas[g];
        v.alveolar += weighted(h, k1.gas[g].alveolar, k2.gas[g].alveolar, k3.gas[g].alveolar,
                               k4.gas[g].alveolar);
        for (int k = 0; k < bodyTissueCount; ++k)
            v.tissue[k] += weighted(h, k1.gas[g].tissue[k], k2.gas[g].tissue[k],
                                    k3.gas[g].tissue[k], k4.gas[g].tissue[k]);
        v.circuit +=
            weighted(h, k1.gas[g].circuit, k2.gas[g].circuit, k3.gas[g].circuit, k4.gas[g].circuit);
    }
}

} // namespace

void body_derivative(int series, const BodySeries& x, BodySeries& dx) {
    GasTerms terms[bodyGasCount];
    const int gases = gases_of(series, terms);
    const double q = bodyPatient.cardiacOutput;
    const double s = bodyPatient.shunt;
    const double va = bodyPatient.alveolarVentilation;
    const double frc = body_frc();

    // Net uptake of every gas (l/min); the lung takes in what it breathes out plus that.
    double uptake[bodyGasCount] = {};
    double venous[bodyGasCount] = {};
    double totalUptake = 0;
    for (int g = 0; g < gases; ++g) {
        venous[g] = mixed_venous(x.gas[g]);
        // The blood/gas coefficient turns a pressure difference into gas carried; the result is
        // negative when the agent washes out.
        uptake[g] = q * (1 - s) * terms[g].agent->bloodGas * (x.gas[g].alveolar - venous[g]);
        totalUptake += uptake[g];
    }
    // Needs the uptake of all gases, hence the separate first loop: one gas's uptake draws in more
    // of the other too.
    const double inspiredFlow = std::max(0.0, va + totalUptake);

    // The circle: the patient draws dead-space and alveolar gas from the circuit; fresh gas
    // covers what it can and expired gas the rest, the excess leaving by the valve.
    const double deadSpace = bodyPatient.deadSpaceVentilation;
    const double expiredFlow = deadSpace + va;
    const double drawn = deadSpace + inspiredFlow;
    const double fgf = breathingSystem.freshGasFlow;
    // With 1.5 dead space, 4 alveolar and 0.5 uptake, 6 l/min is drawn: fresh gas of 2 leaves 4
    // rebreathed, 8 leaves none.
    const double rebreathed = std::clamp(drawn - fgf, 0.0, expiredFlow);

    // Zeroing keeps an absent gas, and the circuit when there is no circle, at a zero rate.
    dx = BodySeries{};
    for (int g = 0; g < gases; ++g) {
        const BodyGas& gas = x.gas[g];
        const BodyAgent& agent = *terms[g].agent;
        const double inspired = inspired_of(gas, terms[g]);
        dx.gas[g].alveolar = (inspiredFlow * inspired - va * gas.alveolar - uptake[g]) / frc;
        const double arterial = (1 - s) * gas.alveolar + s * venous[g];
        for (int k = 0; k < bodyTissueCount; ++k) {
            const double flow = body_tissue_flow(k);
            // The liver, in the rest of the vessel-rich group, metabolises a share of what
            // its blood carries.
            const double cleared = k == bodyRestRich ? agent.extraction * flow * gas.tissue[k] : 0;
            // Litres of blood holding as much agent as the tissue: for sevoflurane in fat at 70
            // kg, 14.5 x 48 = 696 l.
            const double capacity = body_tissue_volume(k) * agent.tissueBlood[k];
            dx.gas[g].tissue[k] = (flow * (arterial - gas.tissue[k]) - cleared) / capacity;
        }
        if (breathingSystem.kind == bodyCircle) {
            // Dead-space gas comes back as it was inspired and mixes with alveolar gas by flow.
            const double expired =
                expiredFlow > 0 ? (deadSpace * inspired + va * gas.alveolar) / expiredFlow : 0;
            // Outflow equals inflow, so the circuit's volume stays constant.
            dx.gas[g].circuit = (fgf * terms[g].delivered + rebreathed * expired -
                                 (fgf + rebreathed) * gas.circuit) /
                                breathingSystem.circuitVolume;
        }
    }
}

void body_advance(double dt, int slotCount) {
    if (dt <= 0) return;
    // Rounding up keeps h within the limit: 0.02 min gives 4 substeps of 0.005.
    const int substeps = static_cast<int>(std::ceil(dt / bodyLongestSubstep));
    const double h = dt / substeps;
    for (int slot = 0; slot < slotCount; ++slot) {
        for (int series : {slot, slot + bodyAgentSlots}) {
            GasTerms terms[bodyGasCount];
            const int gases = gases_of(series, terms);
            BodySeries& x = bodyModel.series[series];
            for (int n = 0; n < substeps; ++n)
                runge_kutta_substep(series, x, h, gases);
        }
        // Counted once per slot, not per series: a 0.02 dial at 8 l/min is 160 ml of vapour a
        // minute, about 0.88 ml of liquid sevoflurane.
        const double perLiquid = bodyAgents[slot].vapourPerLiquid;
        if (perLiquid > 0)
            bodyModel.agentUsedMl[slot] +=
                bodyModel.dial[slot] * breathingSystem.freshGasFlow * 1000.0 * dt / perLiquid;
    }
    bodyModel.minutes += dt;
}

// Reports the delivered fraction after the oxygen cap, so it can be below the dial; arterial uses
// the same shunt mix as body_derivative.
BodyReadout body_readout(int series) {
    GasTerms terms[bodyGasCount];
    gases_of(series, terms);
    const BodyGas& gas = bodyModel.series[series].gas[0];
    BodyReadout r;
    r.delivered = terms[0].delivered;
    r.inspired = inspired_of(gas, terms[0]);
    r.alveolar = gas.alveolar;
    r.venous = mixed_venous(gas);
    r.arterial = (1 - bodyPatient.shunt) * gas.alveolar + bodyPatient.shunt * r.venous;
    for (int k = 0; k < bodyTissueCount; ++k)
        r.tissue[k] = gas.tissue[k];
    return r;
}
