/*
 * Runs the body model in place of the classic uptake step. The patient's flows and the dials, each
 * the inspired setting times an agent's MAC, go in before a step, and the readouts are copied into
 * `uptake` for the display after it. Installation must fill the shared tables before the start
 * sets MAC for the patient's age, and the steps follow.
 */
#include "shell/body_run.h"

#include "body/body_agents.h"
#include "body/body_model.h"
#include "body/body_patient.h"
#include "menus/popup.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/uptake.h"

namespace {

// The agent table's record of a body agent: MAC at the patient's age, the rest of the
// vessel-rich group as tissue 4 and the vessel-poor group as tissue 5.
AgentRecord agent_record(const BodyAgent& agent) {
    const double* t = agent.tissueBlood;
    // The values go in by position, so they must follow AgentRecord's member order; two swapped
    // floats would still compile.
    return AgentRecord{static_cast<float>(body_mac_at_age(agent.mac40, bodyPatient.age)),
                       static_cast<float>(agent.bloodGas),
                       static_cast<float>(t[bodyBrain]),
                       static_cast<float>(t[bodyMuscle]),
                       static_cast<float>(t[bodyFat]),
                       static_cast<float>(t[bodyRestRich]),
                       static_cast<float>(t[bodyPoor])};
}

// The user agent as the user edited it; its MAC is taken as the MAC at 40 years, and its
// liquid as an average agent's.
BodyAgent body_agent_of(const AgentRecord& record) {
    BodyAgent agent;
    agent.mac40 = record.mac;
    agent.bloodGas = record.bloodGas;
    agent.tissueBlood[bodyBrain] = record.brainBlood;
    agent.tissueBlood[bodyRestRich] = record.tissue4Blood;
    agent.tissueBlood[bodyMuscle] = record.muscleBlood;
    agent.tissueBlood[bodyFat] = record.fatBlood;
    agent.tissueBlood[bodyPoor] = record.tissue5Blood;
    agent.vapourPerLiquid = 200;
    return agent;
}

constexpr float bodyMinuteVolume = 5.5f; // alveolar ventilation 4 l/min at 10 breaths of 0.15 l

// A minute volume of 5.5 l/min with 4 l/min alveolar leaves 1.5 l/min of dead space; a negative
// difference is held at zero.
void hand_over_patient() {
    bodyPatient.cardiacOutput = patient.cardiacOutput;
    bodyPatient.alveolarVentilation = patient.alveolarVentilation;
    const double deadSpace = patient.minuteVolume - patient.alveolarVentilation;
    bodyPatient.deadSpaceVentilation = deadSpace > 0 ? deadSpace : 0;
}

} // namespace

void body_run_install() {
    body_agents_reset();
    body_patient_reset();
    body_model_reset();
    // agent_record reads bodyAgents and the patient's age, so the resets come first. Agent numbers
    // start at 1, hence s + 1 for the names.
    for (int s = 0; s < 7; ++s) {
        agentTable[s] = agent_record(bodyAgents[s]);
        agentNames[s + 1] = bodyAgentNames[s + 1];
    }
    patient.minuteVolume = bodyMinuteVolume;
    patient.alveolarVentilation =
        static_cast<float>(static_cast<double>(patient.minuteVolume) -
                           patient.respiratoryFrequency * static_cast<double>(patient.deadSpace));
}

void body_run_start() {
    bodyPatient.weight = patient.weight;
    hand_over_patient();
    // Copied before the loop below, which overwrites the MAC the user entered with the one for the
    // patient's age.
    if (simulatedAgentCount > 7) bodyAgents[7] = body_agent_of(agentTable[7]);
    for (int s = 0; s < simulatedAgentCount; ++s)
        agentTable[s].mac =
            static_cast<float>(body_mac_at_age(bodyAgents[s].mac40, bodyPatient.age));
}

void body_run_step(double dt) {
    // The patient editor may change cardiac output and ventilation while the simulation runs.
    hand_over_patient();
    // A setting of 0.01 is one MAC: with a MAC of 1.2 per cent the dial is 0.012.
    for (int s = 0; s < simulatedAgentCount; ++s)
        bodyModel.dial[s] = static_cast<double>(inspiredSetting) * agentTable[s].mac;
    body_advance(dt, simulatedAgentCount);
    for (int i = 0; i < seriesCount; ++i) {
        // Series of an agent that is not simulated keep their old values in `uptake`.
        if (i % agentSlots >= simulatedAgentCount) continue;
        const BodyReadout r = body_readout(i);
        uptake.inspired[i] = static_cast<float>(r.inspired);
        uptake.alveolar[i] = static_cast<float>(r.alveolar);
        uptake.arterial[i] = static_cast<float>(r.arterial);
        uptake.venous[i] = static_cast<float>(r.venous);
        uptake.brain[i] = static_cast<float>(r.tissue[bodyBrain]);
        uptake.muscle[i] = static_cast<float>(r.tissue[bodyMuscle]);
        uptake.fat[i] = static_cast<float>(r.tissue[bodyFat]);
        uptake.tissue4[i] = static_cast<float>(r.tissue[bodyRestRich]);
        uptake.tissue5[i] = static_cast<float>(r.tissue[bodyPoor]);
    }
}

bool body_run_raise_allowed() {
    // Must equal inspiredStep in shell/keys.h, or the guard tests another dose than the key sets.
    const double next = static_cast<double>(inspiredSetting) + 0.001;
    for (const DisplayedEntry& entry : displayedAgents.entries) {
        if (entry.agent == 0) break;
        const double dial = next * agentTable[entry_slot(entry)].mac;
        // The 1e-9 keeps rounding from refusing a mixture exactly at the limit.
        if (body_oxygen_fraction(entry_series(entry), dial) < bodyLowestOxygen - 1e-9) {
            message_box("Hypoxic guard: O2 below 25%");
            return false;
        }
    }
    return true;
}
