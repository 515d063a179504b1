// The run recorder: beside the program, it keeps what a run did so that it can be saved and
// compared later. At every advance of the simulated clock it takes one sample of the dose, the
// clock speed, the patient and every simulated series; it draws nothing and reads no key. Its
// memory is one fixed block: when the block is full every second sample is dropped and from
// then on only every second tick is kept, so a run of any length fits.
#pragma once

#include <cstdint>

#include "model/agents.h"

// The compartments a sample keeps for each series, in the order of the saved columns.
constexpr int recordedCompartments = 7;
extern const char* const recordedCompartmentNames[recordedCompartments];

// What changed since the sample before; a sample can carry several.
constexpr uint8_t runEventStart = 1;   // the first sample of a run
constexpr uint8_t runEventRestart = 2; // the first sample of a run begun by Re-start
constexpr uint8_t runEventDose = 4;
constexpr uint8_t runEventPatient = 8;
constexpr uint8_t runEventAgents = 16; // the displayed series
constexpr uint8_t runEventSpeed = 32;

struct RunPatient {
    float weight = 0;
    int16_t sex = 0;
    int16_t respiratoryFrequency = 0;
    float build = 0;
    float cardiacOutput = 0;
    float minuteVolume = 0;
    float alveolarVentilation = 0;
};

// What the body model adds to a sample (zero in the classic model): the breathing system, each
// slot's dial and liquid agent used so far, each series' delivered fraction of its agent.
struct RunBody {
    uint8_t circle = 0;
    float freshGasFlow = 0; // l/min
    float dial[agentSlots] = {};
    float delivered[seriesCount] = {};
    float agentUsedMl[agentSlots] = {};
};

struct RunSample {
    uint32_t clockSeconds = 0; // simulated seconds since the start, past the clock's wrap
    float inspiredSetting = 0;
    uint8_t speedFactor = 0;   // 1, 10, 20 or 60
    uint8_t events = 0;
    DisplayedAgents displayed;
    RunPatient patient;
    // Partial pressures as fractions of one atmosphere, by series and compartment.
    float values[seriesCount][recordedCompartments] = {};
    RunBody body;
};

// 2048 samples hold 34 simulated minutes at real time, 5.7 hours at X10 and 34 hours at X60
// before the first thinning.
constexpr int runSampleCapacity = 2048;

struct RunRecord {
    RunSample samples[runSampleCapacity];
    int count = 0;
    uint32_t strideTicks = 1;  // one sample every this many plot ticks
    uint32_t ticksSeen = 0;    // plot ticks since the start, the first sample's included
    uint8_t pendingEvents = 0; // seen at ticks that were not kept
    bool started = false;
    uint32_t lastClockReading = 0; // the readout's seconds at the last tick seen
    uint32_t wrappedSeconds = 0;   // whole turns of the readout's hours, in seconds
    RunSample lastSeen;            // the settings at the last tick seen, to find changes
};
extern RunRecord runRecord;

// The end of one main-loop pass: takes a sample when the simulated clock has moved since the
// last one (and the first one once the simulation runs). Compares one number otherwise.
void recorder_pass_end();
void recorder_reset(); // an empty record (tests)
// The series of the saved columns: the displayed ones first, then every other simulated one in
// series order. Returns how many were written to `series`.
int recorder_column_series(int series[seriesCount]);
// "Isoflurane" or "Isoflurane+N2O".
void recorder_series_name(int series, char* name, int size);
