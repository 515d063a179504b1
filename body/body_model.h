// The body model: every agent alone and in a carrier of nitrous oxide, each gas of a series
// with its own lung, tissue and circuit partial pressures, integrated together so that the
// lung's volume balance couples them (the concentration and second-gas effects).
#pragma once

#include "body/body_agents.h"
#include "body/body_patient.h"

constexpr int bodySeriesCount = 16; // series s: slot s alone; s + 8: slot s with nitrous oxide
constexpr int bodyGasCount = 2;     // gas 0 the series' agent, gas 1 the nitrous oxide carrier
// The longest substep of the integration (minutes): a sixth of the fastest lung time constant
// (diethyl ether's, about 0.04 min) keeps the fourth-order method's error far below what the
// display resolves, and a step of Time X60 (0.005 min) is one substep.
constexpr double bodyLongestSubstep = 0.006;
// The least oxygen a fresh gas may carry: a series' agent is never delivered above what leaves
// this (the hypoxic guard of an anaesthesia machine).
constexpr double bodyLowestOxygen = 0.25;

struct BodyGas {
    double alveolar = 0; // fractions of one atmosphere
    double tissue[bodyTissueCount] = {};
    double circuit = 0; // the circle's well-mixed gas
};
struct BodySeries {
    BodyGas gas[bodyGasCount];
};

struct BodyModel {
    BodySeries series[bodySeriesCount];
    double dial[bodyAgentSlots] = {};        // the vaporiser's (or flowmeter's) fraction, by slot
    double agentUsedMl[bodyAgentSlots] = {}; // liquid agent vaporised so far, by slot
    double minutes = 0;                      // simulated time integrated so far
};
extern BodyModel bodyModel;

// What one series shows: partial pressures of its agent (gas 0), fractions of one atmosphere.
struct BodyReadout {
    double delivered = 0; // the fresh gas
    double inspired = 0;  // what the patient breathes in: the circuit's gas in a circle
    double alveolar = 0;
    double arterial = 0;
    double venous = 0; // mixed venous
    double tissue[bodyTissueCount] = {};
};

void body_model_reset();
// The fraction of nitrous oxide in the series' fresh gas besides its agent: the carrier for the
// "+ N2O" series of every agent but nitrous oxide itself, else 0.
double body_carrier(int series);
// Oxygen left in the fresh gas of a series at a dial fraction (the rest of the gas is oxygen).
double body_oxygen_fraction(int series, double dial);
// Advances the series of slots 0..slotCount-1 by dt minutes at the current dials, patient and
// breathing system, in equal fourth-order Runge-Kutta substeps of at most bodyLongestSubstep.
void body_advance(double dt, int slotCount);
BodyReadout body_readout(int series);

// The model's equations for one series (for the benchmark's reference and the tests): the
// time derivative of every partial pressure at state x.
void body_derivative(int series, const BodySeries& x, BodySeries& dx);
