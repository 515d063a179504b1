// The body model against human data and the directions a body shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "body/body_agents.h"
#include "body/body_model.h"
#include "body/body_patient.h"
#include "tests/support/source_file.h"

namespace {

// Slots count from 0 and index bodyAgents and bodyModel.dial, while bodyAgentNames runs one ahead,
// hence the slot + 1 in the messages. Slot + 8 asks for the same agent's second series, the one
// breathed with nitrous oxide as carrier.
constexpr int nitrous = 0, desflurane = 1, sevoflurane = 2, isoflurane = 3, halothane = 4,
              enflurane = 5, ether = 6;

// Callers set dials, patient values and the breathing system after this call, so that a case
// starts from the same empty body whatever ran before it.
void fresh_body() {
    body_agents_reset();
    body_patient_reset();
    body_model_reset();
}

// Runs all seven agents from the current state for the given minutes (a step of 0.01 min).
void run_minutes(double minutes) {
    const double step = 0.01;
    // Rounded, not truncated: the quotient of two doubles can land just under a whole number and
    // would lose a step. 30 minutes give 3000 steps.
    const long steps = std::lround(minutes / step);
    for (long n = 0; n < steps; ++n)
        body_advance(step, 7);
}

// Needs a dial that is on. With nothing inspired the quotient has no meaning, so the washout check
// divides by an earlier alveolar value instead.
double fa_fi(int series) {
    const BodyReadout r = body_readout(series);
    return r.alveolar / r.inspired;
}

// Yasuda et al. 1991: FA/FI at 30 minutes, FA/FA0 five minutes into washout (high fresh gas
// flow, each agent alone in oxygen).
TEST(BodyModel, MatchesHumanWashInAndWashOut) {
    struct Case {
        int slot;
        // The dial is a fraction, 0.02 for 2 per cent; the other two are the expected ratios.
        double dial, faFi30, faFa0At5;
    };
    const Case cases[] = {{desflurane, 0.02, 0.90, 0.14},
                          {sevoflurane, 0.01, 0.85, 0.157},
                          {isoflurane, 0.006, 0.73, 0.22}};
    for (const Case& c : cases) {
        fresh_body();
        bodyModel.dial[c.slot] = c.dial;
        run_minutes(30);
        EXPECT_NEAR(fa_fi(c.slot), c.faFi30, 0.03) << bodyAgentNames[c.slot + 1];
        // Read before the dial is closed, because washout is measured against the alveolar level
        // at that moment.
        const double fa0 = body_readout(c.slot).alveolar;
        // No fresh_body() here: the tissues must keep what 30 minutes of wash-in put into them,
        // since they feed the lungs during washout.
        bodyModel.dial[c.slot] = 0;
        run_minutes(5);
        EXPECT_NEAR(body_readout(c.slot).alveolar / fa0, c.faFa0At5, 0.05)
            << bodyAgentNames[c.slot + 1];
    }
}

TEST(BodyModel, FiveMinuteOrderFollowsSolubility) {
    fresh_body();
    for (int slot = 0; slot < 7; ++slot)
        bodyModel.dial[slot] = bodyAgents[slot].mac40 / 100;
    // Comes after the loop to replace the value the loop gave nitrous oxide; MAC is in per cent
    // and the dial a fraction, hence the division there.
    bodyModel.dial[nitrous] = 0.65;
    run_minutes(5);
    // Fastest rise first. It is not slot order: enflurane (5) stands before halothane (4).
    const int order[] = {nitrous, desflurane, sevoflurane, isoflurane, enflurane, halothane, ether};
    for (int i = 0; i + 1 < 7; ++i)
        EXPECT_GT(fa_fi(order[i]), fa_fi(order[i + 1]))
            << bodyAgentNames[order[i] + 1] << " before " << bodyAgentNames[order[i + 1] + 1];
}

// FA/FI of isoflurane and brain over arterial at 5 minutes for one patient.
struct Isoflurane5 {
    double faFi, brainOverArterial;
};
// Output and ventilation are in l/min. It resets the body itself, so the three results compared
// below are independent of one another.
Isoflurane5 isoflurane_at_5(double cardiacOutput, double ventilation) {
    fresh_body();
    bodyPatient.cardiacOutput = cardiacOutput;
    bodyPatient.alveolarVentilation = ventilation;
    // 1.17 per cent, the isoflurane MAC at age 40.
    bodyModel.dial[isoflurane] = 0.0117;
    run_minutes(5);
    const BodyReadout r = body_readout(isoflurane);
    return {r.alveolar / r.inspired, r.tissue[bodyBrain] / r.arterial};
}

// More blood flow carries agent away from the lungs, so FA/FI lags while the brain fills sooner;
// more ventilation brings agent in faster. The margins keep a negligible change from passing.
TEST(BodyModel, CardiacOutputAndVentilationMoveUptakeAsInABody) {
    const Isoflurane5 normal = isoflurane_at_5(5, 4);
    const Isoflurane5 moreOutput = isoflurane_at_5(8, 4);
    const Isoflurane5 moreVentilation = isoflurane_at_5(5, 8);
    EXPECT_LT(moreOutput.faFi, normal.faFi - 0.03);
    EXPECT_GT(moreOutput.brainOverArterial, normal.brainOverArterial + 0.02);
    EXPECT_GT(moreVentilation.faFi, normal.faFi + 0.05);
}

TEST(BodyModel, ConcentrationEffect) {
    double faFiAt[2] = {};
    // The high concentration comes first: at 70 per cent FA/FI must lead the 10 per cent run by
    // more than 0.05 after two minutes.
    const double dials[2] = {0.70, 0.10};
    for (int i = 0; i < 2; ++i) {
        fresh_body();
        bodyModel.dial[nitrous] = dials[i];
        run_minutes(2);
        faFiAt[i] = fa_fi(nitrous);
    }
    EXPECT_GT(faFiAt[0], faFiAt[1] + 0.05);
}

TEST(BodyModel, SecondGasEffectInTheFirstTenMinutes) {
    fresh_body();
    bodyModel.dial[isoflurane] = 0.006;
    // The body is not reset between minutes, so the check follows one continuous run and the lead
    // must hold at all ten readings.
    for (int minute = 1; minute <= 10; ++minute) {
        run_minutes(1);
        EXPECT_GT(fa_fi(isoflurane + 8), fa_fi(isoflurane) + 0.01) << minute << " min";
    }
}

TEST(BodyModel, CircleAtLowFlowInspiresFarBelowTheDial) {
    struct Case {
        double fgf, lowest, highest;
    };
    // At 0.5 l/min a 2 per cent dial must give between 0.4 and 1.0 per cent inspired, as
    // rebreathed gas dilutes the fresh gas; at 6 l/min at least 1.8.
    const Case cases[] = {{0.5, 0.2, 0.5}, {6.0, 0.9, 1.0}};
    for (const Case& c : cases) {
        fresh_body();
        breathingSystem.kind = bodyCircle;
        breathingSystem.freshGasFlow = c.fgf;
        bodyModel.dial[sevoflurane] = 0.02;
        run_minutes(10);
        const double ratio = body_readout(sevoflurane).inspired / 0.02;
        EXPECT_GT(ratio, c.lowest) << c.fgf << " l/min";
        EXPECT_LT(ratio, c.highest) << c.fgf << " l/min";
    }
}

TEST(BodyModel, AgentUsedFollowsTheDialAndFlow) {
    fresh_body();
    breathingSystem.freshGasFlow = 2.0;
    bodyModel.dial[sevoflurane] = 0.02;
    run_minutes(60);
    // About 3.3 ml per hour per per cent per l/min for sevoflurane.
    EXPECT_NEAR(bodyModel.agentUsedMl[sevoflurane], 2 * 2 * 3.3, 0.2);
    // Exactly zero, because this dial was never opened.
    EXPECT_EQ(bodyModel.agentUsedMl[nitrous], 0);
}

TEST(BodyModel, MacByAgeAndHypoxicLimit) {
    EXPECT_DOUBLE_EQ(body_mac_at_age(1.17, 40), 1.17);
    // Forty years above the reference age scale MAC by about 0.78, from 1.17 to about 0.91.
    EXPECT_NEAR(body_mac_at_age(1.17, 80), 1.17 * std::pow(10, -0.1076), 1e-12);
    fresh_body();
    // The carrier takes 0.65, so 1 - 0.10 - 0.65 leaves 0.25 oxygen.
    EXPECT_NEAR(body_oxygen_fraction(desflurane + 8, 0.10), 0.25, 1e-12);
    EXPECT_NEAR(body_oxygen_fraction(nitrous + 8, 0.70), 0.30, 1e-12); // no carrier for N2O
}

} // namespace

namespace {

// The cells of one table row ("| a | b |") as text, without the bars and padding.
std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    // Starts behind the opening bar. A cell is stored when its closing bar is met, so text after
    // the last bar is dropped; a blank cell becomes an empty string.
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] != '|') {
            cell += line[i];
            continue;
        }
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        cell.clear();
    }
    return cells;
}

// docs/model.md's table of the body model's agents holds the program's own figures.
TEST(BodyModelDoc, AgentTableIsTheProgramsOwn) {
    const std::string doc = source_file("docs/model.md");
    const size_t table = doc.find("| Agent | MAC40 % |");
    ASSERT_NE(table, std::string::npos);
    body_agents_reset();
    for (int slot = 0; slot < 7; ++slot) {
        const BodyAgent& a = bodyAgents[slot];
        const std::string name = bodyAgentNames[slot + 1];
        // The newline and bars tie the match to the start of a row, and the search begins at the
        // table, so the name in running text does not count.
        const size_t at = doc.find("\n| " + name + " |", table);
        ASSERT_NE(at, std::string::npos) << name;
        const std::vector<std::string> cells =
            cells_of(doc.substr(at + 1, doc.find('\n', at + 1) - at - 1));
        // The name and nine figures. Stopping here keeps the loop below from indexing past a short
        // row.
        ASSERT_EQ(cells.size(), 10u) << name;
        // Must stay in the order of the table's columns, since the figures are compared by
        // position.
        const double expected[] = {a.mac40,
                                   a.bloodGas,
                                   a.tissueBlood[bodyBrain],
                                   a.tissueBlood[bodyRestRich],
                                   a.tissueBlood[bodyMuscle],
                                   a.tissueBlood[bodyFat],
                                   a.tissueBlood[bodyPoor],
                                   a.extraction,
                                   a.vapourPerLiquid};
        for (int c = 0; c < 9; ++c) {
            if (c == 8 && a.vapourPerLiquid == 0) continue; // "(a gas)"
            EXPECT_DOUBLE_EQ(std::strtod(cells[c + 1].c_str(), nullptr), expected[c])
                << name << ", column " << c + 2;
        }
    }
}

} // namespace
