// The patient's details and the quantities the compartment model integrates with.
#pragma once

#include <cstdint>

constexpr int tissueCount = 5; // brain, muscle, fat, tissue 4, tissue 5
constexpr int16_t sexMale = 'M';
constexpr int16_t sexFemale = 'F';

struct PatientParameters {
    float weight = 70;              // kg
    int16_t sex = sexMale;          // or sexFemale
    float build = 15;               // 10 thin, 15 normal, 20 fat, 25 obese
    float cardiacOutput = 5.0f;     // l/min
    float minuteVolume = 5.0f;      // l/min
    int16_t respiratoryFrequency = 10;
    float deadSpace = 0.15f;        // l
    float alveolarVentilation = 3.5f;
    float flowFactor = 1.0f;
    float sizeFactor = 1.0f;
    float lungSize = 6.45f;
    float brainFlow = 0.7f, muscleFlow = 0.55f, fatFlow = 0.3f, tissue4Flow = 0.5f,
          tissue5Flow = 2.95f;
    float brainSize = 2, muscleSize = 40, fatSize = 15, tissue4Size = 27, tissue5Size = 6.7f;
    float timeConstant[tissueCount][8] = {}; // minutes, by tissue and agent slot
};
extern PatientParameters patient;

void patient_reset(); // the defaults (tests)
// Steps one detail (row 1..6 of the patient editor) by delta (-1 or +1), wraps it and
// recomputes what depends on it; any other row changes nothing.
void step_patient_parameter(int16_t row, int16_t delta);
void apply_flow_factor();
void apply_size_factor();
void compute_time_constants();
