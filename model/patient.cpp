#include "model/patient.h"

#include "model/agents.h"

PatientParameters patient = {};

namespace {

// Reference flows (l/min, summing to the reference cardiac output of 5) and sizes.
constexpr double referenceBrainFlow = 0.7;
constexpr double referenceMuscleFlow = 0.55;
constexpr double referenceFatFlow = 0.3;
constexpr double referenceTissue4Flow = 0.5;
constexpr double referenceTissue5Flow = 2.95;
constexpr double referenceCardiacOutput = 5.0;
constexpr double referenceWeightKg = 70.0;
constexpr double referenceLungSize = 6.45;
constexpr double referenceBrainSize = 2.0;
constexpr double referenceMuscleSize = 40.0;
constexpr double referenceTissue4Size = 27.0;
constexpr double referenceTissue5Size = 6.7;

constexpr double deadSpacePerKg = 0.00214;    // l per kg
constexpr double cardiacOutputPerKg = 0.0714; // l/min per kg


// One step of a float detail: the step is added in extended precision and stored as a float,
// then wrapped into [lo, hi], the bounds compared as doubles. The float drift of repeated
// steps of 0.1 is kept: it decides where the value wraps.
float stepped_and_wrapped(float value, int16_t delta, double step, double lo, double hi) {
    float result = static_cast<float>(static_cast<long double>(value) +
                                      static_cast<long double>(static_cast<double>(delta) * step));
    if (result < lo) result = static_cast<float>(hi);
    if (result > hi) result = static_cast<float>(lo);
    return result;
}

void recompute_alveolar_ventilation() {
    patient.alveolarVentilation = static_cast<float>(
        static_cast<long double>(patient.minuteVolume) -
        static_cast<long double>(patient.respiratoryFrequency) * patient.deadSpace);
}

void recompute_flow_factor() {
    patient.flowFactor = static_cast<float>(static_cast<long double>(patient.cardiacOutput) /
                                            referenceCardiacOutput);
}

float scaled(double reference, float factor) {
    return static_cast<float>(static_cast<long double>(reference) * factor);
}

float time_constant(float flow, float size, float coefficient) {
    // The product of flow, size and coefficient in that order: the flow is a factor here.
    return static_cast<float>(static_cast<long double>(flow) * size * coefficient);
}

} // namespace

void patient_reset() {
    patient = PatientParameters{};
}

void step_patient_parameter(int16_t row, int16_t delta) {
    switch (row) {
    case 1:
        patient.weight = stepped_and_wrapped(patient.weight, delta, 5.0, 20.0, 100.0);
        patient.deadSpace = scaled(deadSpacePerKg, patient.weight);
        patient.cardiacOutput = scaled(cardiacOutputPerKg, patient.weight);
        recompute_flow_factor();
        apply_flow_factor();
        patient.sizeFactor =
            static_cast<float>(static_cast<long double>(patient.weight) / referenceWeightKg);
        // The alveolar ventilation keeps its value: the new dead space counts from the next
        // change of minute volume or frequency.
        break;
    case 2:
        // The sex is shown only; it enters no model quantity.
        patient.sex = (patient.sex == sexMale) ? sexFemale : sexMale;
        break;
    case 3:
        // The fat size follows the build only when the simulation starts.
        patient.build = stepped_and_wrapped(patient.build, delta, 5.0, 10.0, 25.0);
        break;
    case 4:
        patient.cardiacOutput = stepped_and_wrapped(patient.cardiacOutput, delta, 0.1, 1.0, 9.9);
        recompute_flow_factor();
        apply_flow_factor();
        break;
    case 5:
        patient.minuteVolume = stepped_and_wrapped(patient.minuteVolume, delta, 0.1, 2.0, 9.9);
        recompute_alveolar_ventilation();
        break;
    case 6: {
        int frequency = patient.respiratoryFrequency + delta;
        if (frequency < 8) frequency = 20;
        if (frequency > 20) frequency = 8;
        patient.respiratoryFrequency = static_cast<int16_t>(frequency);
        recompute_alveolar_ventilation();
        break;
    }
    default:
        break;
    }
}

void apply_flow_factor() {
    patient.brainFlow = scaled(referenceBrainFlow, patient.flowFactor);
    patient.muscleFlow = scaled(referenceMuscleFlow, patient.flowFactor);
    patient.fatFlow = scaled(referenceFatFlow, patient.flowFactor);
    patient.tissue4Flow = scaled(referenceTissue4Flow, patient.flowFactor);
    patient.tissue5Flow = scaled(referenceTissue5Flow, patient.flowFactor);
}

void apply_size_factor() {
    patient.lungSize = scaled(referenceLungSize, patient.sizeFactor);
    patient.brainSize = scaled(referenceBrainSize, patient.sizeFactor);
    patient.muscleSize = scaled(referenceMuscleSize, patient.sizeFactor);
    // Fat is sized from the build alone; the sex plays no part.
    patient.fatSize = scaled(patient.build, patient.sizeFactor);
    patient.tissue4Size = scaled(referenceTissue4Size, patient.sizeFactor);
    patient.tissue5Size = scaled(referenceTissue5Size, patient.sizeFactor);
}

void compute_time_constants() {
    for (int s = 0; s < simulatedAgentCount; ++s) {
        const AgentRecord& agent = agentTable[s];
        patient.timeConstant[0][s] =
            time_constant(patient.brainFlow, patient.brainSize, agent.brainBlood);
        patient.timeConstant[1][s] =
            time_constant(patient.muscleFlow, patient.muscleSize, agent.muscleBlood);
        patient.timeConstant[2][s] =
            time_constant(patient.fatFlow, patient.fatSize, agent.fatBlood);
        patient.timeConstant[3][s] =
            time_constant(patient.tissue4Flow, patient.tissue4Size, agent.tissue4Blood);
        patient.timeConstant[4][s] =
            time_constant(patient.tissue5Flow, patient.tissue5Size, agent.tissue5Blood);
    }
}
