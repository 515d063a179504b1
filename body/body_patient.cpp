#include "body/body_patient.h"

BodyPatient bodyPatient = {};
BreathingSystem breathingSystem = {};

// Brain and the rest of the vessel-rich group split the group's 6 l and 75 % (sources in
// docs/model.md).
const double bodyReferenceVolume[bodyTissueCount] = {1.4, 4.6, 33.0, 14.5, 12.5};
const double bodyFlowShare[bodyTissueCount] = {0.15, 0.60, 0.19, 0.055, 0.005};

double body_tissue_volume(int tissue) {
    return bodyReferenceVolume[tissue] * bodyPatient.weight / bodyReferenceWeight;
}

double body_tissue_flow(int tissue) {
    return bodyFlowShare[tissue] * bodyPatient.cardiacOutput;
}

double body_frc() {
    return bodyReferenceFrc * bodyPatient.weight / bodyReferenceWeight;
}

void body_patient_reset() {
    bodyPatient = BodyPatient{};
    breathingSystem = BreathingSystem{};
}
