/*
 * Turns the running simulation's globals into a bounded list of samples in runRecord. The main
 * loop calls recorder_pass_end, which returns at once unless the clock reading moved; otherwise it
 * reads the settings, marks what changed since the previous tick, and stores a sample if the tick
 * falls on the current stride. Events of ticks not stored wait in pendingEvents for the next
 * stored sample. The last two functions choose and name the series for the saved columns.
 */
#include "recorder/recorder.h"

#include <cstdio>
#include <cstring>

#include "body/body_choice.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/uptake.h"
#include "platform/platform.h"
#include "recorder/run_body.h"

// Entry c here names sources[c] in take_values. Both lists must keep the same order, or values are
// saved under the wrong compartment.
const char* const recordedCompartmentNames[recordedCompartments] = {
    "inspired", "alveolar", "arterial", "venous", "brain", "muscle", "fat"};

RunRecord runRecord;

namespace {

// Seconds shown by the readout, so 1:02:03 gives 3723. It falls back to 0 after 255:59:59, which
// recorder_pass_end makes up for.
uint32_t clock_reading() {
    return (simulatedClock.simHours * 60u + simulatedClock.simMinutes) * 60u +
           simulatedClock.simSeconds;
}

// Compares position by position, so the same agents in another order count as a change.
bool same_displayed(const DisplayedAgents& a, const DisplayedAgents& b) {
    for (int e = 0; e < 3; ++e)
        if (a.entries[e].agent != b.entries[e].agent ||
            a.entries[e].withN2O != b.entries[e].withN2O)
            return false;
    return true;
}

bool same_patient(const RunPatient& a, const RunPatient& b) {
    return a.weight == b.weight && a.sex == b.sex && a.build == b.build &&
           a.cardiacOutput == b.cardiacOutput && a.minuteVolume == b.minuteVolume &&
           a.respiratoryFrequency == b.respiratoryFrequency &&
           a.alveolarVentilation == b.alveolarVentilation;
}

// The settings of this moment, and what of them changed since the last tick.
uint8_t take_settings(RunSample& sample) {
    sample.inspiredSetting = inspiredSetting;
    sample.speedFactor = static_cast<uint8_t>(speed_factor());
    sample.displayed = displayedAgents;
    sample.patient.weight = patient.weight;
    sample.patient.sex = patient.sex;
    sample.patient.build = patient.build;
    sample.patient.cardiacOutput = patient.cardiacOutput;
    sample.patient.minuteVolume = patient.minuteVolume;
    sample.patient.respiratoryFrequency = patient.respiratoryFrequency;
    sample.patient.alveolarVentilation = patient.alveolarVentilation;
    // lastSeen must still hold the previous tick here; the caller overwrites it only after this
    // returns.
    const RunSample& last = runRecord.lastSeen;
    uint8_t events = 0;
    if (sample.inspiredSetting != last.inspiredSetting) events |= runEventDose;
    if (sample.speedFactor != last.speedFactor) events |= runEventSpeed;
    if (!same_displayed(sample.displayed, last.displayed)) events |= runEventAgents;
    if (!same_patient(sample.patient, last.patient)) events |= runEventPatient;
    return events;
}

void take_values(RunSample& sample) {
    const float* const sources[recordedCompartments] = {
        uptake.inspired, uptake.alveolar, uptake.arterial, uptake.venous,
        uptake.brain,    uptake.muscle,   uptake.fat};
    // The model's arrays go by compartment first, the sample's by series first, hence the swapped
    // indexes.
    for (int s = 0; s < seriesCount; ++s)
        for (int c = 0; c < recordedCompartments; ++c)
            sample.values[s][c] = sources[c][s];
    if (bodyModelChosen) take_body_values(sample.body);
}

// Full: keep the samples on every second kept tick and double the stride. The events of a
// dropped sample move to the next one kept, so that none is lost.
void thin() {
    RunRecord& r = runRecord;
    const uint32_t stride = r.strideTicks * 2;
    int kept = 0;
    uint8_t carried = 0;
    for (int i = 0; i < r.count; ++i) {
        RunSample& sample = r.samples[i];
        // Sample i stands on tick i x strideTicks, so exactly the odd indexes fail the test below:
        // 0, 1, 2, 3 at stride 1 become ticks 0 and 2 at stride 2.
        const uint32_t tick = static_cast<uint32_t>(i) * r.strideTicks;
        if (tick % stride != 0) {
            carried |= sample.events;
            continue;
        }
        sample.events |= carried;
        carried = 0;
        // kept never exceeds i, so moving samples down in place overwrites only those already
        // handled.
        if (kept != i) r.samples[kept] = sample;
        ++kept;
    }
    r.count = kept;
    // Events of a dropped last sample have no later sample to go to, so they wait for the one
    // about to be stored.
    r.pendingEvents |= carried;
    r.strideTicks = stride;
}

} // namespace

void recorder_reset() {
    // Old samples stay in the block; a count of 0 is what puts them out of use.
    runRecord.count = 0;
    runRecord.strideTicks = 1;
    runRecord.ticksSeen = 0;
    runRecord.pendingEvents = 0;
    runRecord.started = false;
    runRecord.lastClockReading = 0;
    runRecord.wrappedSeconds = 0;
    runRecord.lastSeen = RunSample{};
}

void recorder_pass_end() {
    if (!simulationRunning) return;
    RunRecord& r = runRecord;
    const uint32_t reading = clock_reading();
    // The started test lets the first sample through even when the clock still reads 0, equal to
    // the reset lastClockReading.
    if (r.started && reading == r.lastClockReading) return;

    // A new tick. Samples stand on ticks 0, stride, 2 x stride, ...
    uint8_t events = 0;
    if (!r.started) {
        r.started = true;
        events = dos_started_by_restart() ? runEventRestart : runEventStart;
    } else if (reading < r.lastClockReading) {
        r.wrappedSeconds += 256u * 3600u; // the hours counter went from 255 to 0
    }
    r.lastClockReading = reading;
    RunSample settings;
    events |= take_settings(settings);
    // On the first tick lastSeen is still empty, so the differences found are not changes; only
    // the start mark is kept.
    if (r.ticksSeen == 0) events &= runEventStart | runEventRestart;
    r.lastSeen = settings;
    const uint32_t tick = r.ticksSeen++;
    // Collected before the stride test, so a change on a skipped tick still reaches a stored
    // sample.
    r.pendingEvents |= events;
    if (tick % r.strideTicks != 0) return;
    if (r.count == runSampleCapacity) {
        // Storing 2048 samples at stride 1 fills ticks 0 to 2047. Tick 2048 then leaves 1024
        // samples at stride 2 and takes index 1024, which is again 1024 x 2.
        thin();
        if (tick % r.strideTicks != 0) return;
    }
    RunSample& sample = r.samples[r.count++];
    // Overwrites the whole reused slot, so the clock, events and values must be filled in after
    // it.
    sample = settings;
    sample.clockSeconds = r.wrappedSeconds + reading;
    sample.events = r.pendingEvents;
    r.pendingEvents = 0;
    take_values(sample);
}

int recorder_column_series(int series[seriesCount]) {
    bool taken[seriesCount] = {};
    int count = 0;
    for (const DisplayedEntry& entry : displayedAgents.entries) {
        if (entry.agent == 0) break;
        const int s = entry_series(entry);
        // Two entries showing the same series get one column, and taken also keeps the count
        // within seriesCount.
        if (s < 0 || s >= seriesCount || taken[s]) continue;
        taken[s] = true;
        series[count++] = s;
    }
    for (int s = 0; s < seriesCount; ++s) {
        if (taken[s] || s % agentSlots >= simulatedAgentCount) continue;
        series[count++] = s;
    }
    return count;
}

void recorder_series_name(int series, char* name, int size) {
    const int slot = series % agentSlots;
    const char* agent = agentNames[slot + 1] ? agentNames[slot + 1] : "";
    std::snprintf(name, static_cast<size_t>(size), "%s%s", agent,
                  series >= agentSlots ? "+N2O" : "");
}
