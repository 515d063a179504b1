// The body model's patient and breathing system: tissue groups sized by weight and perfused by
// shares of the cardiac output, a lung at functional residual capacity, and the circle or
// non-rebreathing system the fresh gas reaches the patient through.
#pragma once

#include <cstdint>

#include "body/body_agents.h"

struct BodyPatient {
    double weight = 70;                // kg
    double age = 40;                   // years
    double cardiacOutput = 5.0;        // l/min
    double alveolarVentilation = 4.0;  // l/min, expired alveolar gas
    double deadSpaceVentilation = 1.5; // l/min: minute volume less alveolar ventilation
    double shunt = 0;                  // fraction of the cardiac output that passes no alveolus
};
extern BodyPatient bodyPatient;

// Reference values for 70 kg: volumes in l, shares of the cardiac output (sum 1).
extern const double bodyReferenceVolume[bodyTissueCount];
extern const double bodyFlowShare[bodyTissueCount];
constexpr double bodyReferenceFrc = 2.5; // l at 70 kg
constexpr double bodyReferenceWeight = 70;

double body_tissue_volume(int tissue); // l, scaled by weight
double body_tissue_flow(int tissue);   // l/min, its share of the cardiac output
double body_frc();                     // l, scaled by weight

enum BodySystemKind : uint8_t { bodyNonRebreathing = 0, bodyCircle = 1 };

struct BreathingSystem {
    uint8_t kind = bodyNonRebreathing;
    double freshGasFlow = 8.0;           // l/min
    double circuitVolume = 6.0;          // l, the circle's well-mixed gas
    double carrier = bodyDefaultCarrier; // nitrous oxide in the "+ N2O" fresh gas
};
extern BreathingSystem breathingSystem;
constexpr double bodyLowestFreshGasFlow = 0.25;
constexpr double bodyHighestFreshGasFlow = 10.0;

void body_patient_reset(); // the defaults above
