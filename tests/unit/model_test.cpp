// The uptake model: the agent table, the patient's details and what they decide, and the
// compartment model's explicit step.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/graphics.h"
#include "menus/patient_values.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "model/sure_rounding.h"
#include "model/uptake.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_host.h"

namespace {

// Rounds to one decimal as the page does, so that a value such as 4.998 can be compared as the
// "5.0" a user sees.
std::string shown(float value) {
    char text[16] = {};
    std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(value));
    return text;
}

// Every test starts from the default patient and agents. The decay rate is set up here too,
// because the tests of the uptake step call n2o_boost, and the text colour 14 stands for the
// highlighted row.
class ModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_program_state();
        init_n2o_decay_rate();
        set_text_colour(14);
    }
};

// ---- agents ----------------------------------------------------------------------------------

TEST_F(ModelTest, UserAgentSlotIsNeitherSimulatedNorNamedUntilDefined) {
    // Names are indexed from 1 and the agent table from 0, so the user agent is name 8 and slot 7.
    EXPECT_EQ(simulatedAgentCount, 7);
    EXPECT_STREQ(agentNames[8], "");
    EXPECT_STREQ(agentNames[1], "Isoflurane");
    EXPECT_STREQ(agentNames[7], "Trichloroethylene");
    EXPECT_EQ(agentTable[7].mac, 0.0f);
    EXPECT_EQ(agentTable[7].tissue5Blood, 0.0f);
}

TEST_F(ModelTest, MacScaleGivesFortyUnitsPerMacForSimulatedSlotsOnly) {
    // One MAC of an agent is its mac / 100 as a partial pressure; on every scale of the pages
    // that is 40 units, for each simulated agent, and the user agent's slot has no scale until
    // it is simulated.
    compute_mac_scales();
    // The scale is the partial pressure of one unit, which makes 1 MAC 40 units and 2 MAC 80 for
    // an agent of any strength.
    for (int s = 0; s < simulatedAgentCount; ++s) {
        const double oneMac = static_cast<double>(agentTable[s].mac) / 100.0;
        EXPECT_NEAR(oneMac / static_cast<double>(macScale[s]), 40.0, 1e-4) << "slot " << s;
        EXPECT_NEAR(2 * oneMac / static_cast<double>(macScale[s]), 80.0, 2e-4) << "slot " << s;
    }
    EXPECT_EQ(macScale[7], 0.0f);
    // With a mac of 6 one MAC is 0.06, so the scale must come out as 0.06 / 40 = 0.0015. It is
    // computed only for slots below simulatedAgentCount, so the count has to be raised before the
    // second call.
    agentTable[7].mac = 6.0f; // a user agent, then simulated
    simulatedAgentCount = 8;
    compute_mac_scales();
    EXPECT_NEAR(0.06 / static_cast<double>(macScale[7]), 40.0, 1e-4);
}

// ---- patient ---------------------------------------------------------------------------------

TEST_F(ModelTest, FloatRowsWrapPastEitherEnd) {
    // The pointer to member lets one table cover rows that step different fields. A step past an
    // end lands on the opposite end: weight goes from 100 to 20 and back, in steps of 5.
    const struct {
        int16_t row;
        float PatientParameters::*field;
        float start;
        int16_t delta;
        float expected;
    } cases[] = {
        {1, &PatientParameters::weight, 100, +1, 20},
        {1, &PatientParameters::weight, 20, -1, 100},
        {1, &PatientParameters::weight, 70, +1, 75},
        {3, &PatientParameters::build, 25, +1, 10},
        {3, &PatientParameters::build, 10, -1, 25},
        {3, &PatientParameters::build, 15, +1, 20},
        {4, &PatientParameters::cardiacOutput, 9.9f, +1, 1.0f},
        {4, &PatientParameters::cardiacOutput, 1.0f, -1, 9.9f},
        {5, &PatientParameters::minuteVolume, 9.9f, +1, 2.0f},
        {5, &PatientParameters::minuteVolume, 2.0f, -1, 9.9f},
    };
    for (const auto& c : cases) {
        // Changing one parameter can change others, such as the weight setting the cardiac output,
        // so each case starts again from the default patient.
        patient_reset();
        patient.*c.field = c.start;
        step_patient_parameter(c.row, c.delta);
        // Exact equality is right here, because a wrap stores the end value itself and the weight
        // and build steps are whole numbers that a float holds exactly.
        EXPECT_EQ(patient.*c.field, c.expected) << "row " << c.row << " from " << c.start;
    }
}

TEST_F(ModelTest, FrequencyWrapsBetweenEightAndTwenty) {
    const struct {
        int16_t start, delta, expected;
    } cases[] = {{20, +1, 8}, {8, -1, 20}, {10, +1, 11}, {10, -1, 9}};
    // The frequency is an integer, so unlike the rows in tenths it meets both ends exactly.
    for (const auto& c : cases) {
        patient.respiratoryFrequency = c.start;
        step_patient_parameter(6, c.delta);
        EXPECT_EQ(patient.respiratoryFrequency, c.expected) << c.start << " " << c.delta;
    }
}

TEST_F(ModelTest, RepeatedTenthsDriftSoThatOneEndIsSkippedOrReachedLate) {
    // From the default 5.0 the float sums stray from the decimal values: going up, 9.8 is
    // followed by the wrap (the sum lies above 9.9); going down, the value shown as the lower
    // end is just above it, so one more step is needed to wrap to 9.9.
    const struct {
        int16_t row;
        float PatientParameters::*field;
        int16_t delta;
        int stepsBeforeWrap;
        const char* lastShown;
        float wrapped;
    } cases[] = {
        {4, &PatientParameters::cardiacOutput, +1, 48, "9.8", 1.0f},
        {4, &PatientParameters::cardiacOutput, -1, 40, "1.0", 9.9f},
        {5, &PatientParameters::minuteVolume, +1, 48, "9.8", 2.0f},
        {5, &PatientParameters::minuteVolume, -1, 30, "2.0", 9.9f},
    };
    for (const auto& c : cases) {
        patient_reset();
        // From 5.0, 48 steps up show 9.8, and the next wraps without 9.9 ever being shown. Going
        // down, 40 steps show 1.0, but the sum is still above the limit, so the 41st step is the
        // one that wraps.
        for (int i = 0; i < c.stepsBeforeWrap; ++i)
            step_patient_parameter(c.row, c.delta);
        EXPECT_EQ(shown(patient.*c.field), c.lastShown) << "row " << c.row;
        // The float nearest to the decimal text is not the sum reached by repeated steps. This is
        // what makes the wrap come early or late, so the test would lose its point if the two were
        // equal.
        EXPECT_NE(patient.*c.field, std::stof(c.lastShown)) << "the sum has drifted";
        step_patient_parameter(c.row, c.delta);
        EXPECT_EQ(patient.*c.field, c.wrapped) << "row " << c.row << " delta " << c.delta;
    }
}

TEST_F(ModelTest, WeightSetsDeadSpaceOutputFlowsAndSizeFactorButNotVentilation) {
    // Dead space and cardiac output are so much per kg, the flows keep their shares of the
    // cardiac output, and the size factor is the weight against the default patient's.
    const PatientParameters before = patient;
    const double defaultWeight = PatientParameters{}.weight;
    // The tolerance is relative, one millionth of the amount per kg, so it suits both the small
    // dead space and the larger cardiac output.
    const auto expect_per_kg = [](double value, double weight, double perKgAt70) {
        EXPECT_NEAR(value / weight, perKgAt70, perKgAt70 * 1e-6) << "at " << weight << " kg";
    };
    step_patient_parameter(1, +1); // 75 kg
    EXPECT_EQ(patient.weight, 75.0f);
    // The amounts per kg are measured at 75 kg and not taken from the defaults, because the
    // default values are rounded and do not lie exactly on the line through the weight.
    const double deadSpacePerKg = patient.deadSpace / 75.0;
    const double outputPerKg = patient.cardiacOutput / 75.0;
    EXPECT_NEAR(patient.brainFlow / patient.cardiacOutput, before.brainFlow / 5.0, 1e-6);
    EXPECT_NEAR(patient.tissue5Flow / patient.cardiacOutput, before.tissue5Flow / 5.0, 1e-6);
    EXPECT_NEAR(patient.sizeFactor, 75.0 / defaultWeight, 1e-6);
    EXPECT_EQ(patient.alveolarVentilation, before.alveolarVentilation);

    // Back to 70 kg: the values follow the weight, not the defaults.
    step_patient_parameter(1, -1);
    expect_per_kg(patient.deadSpace, 70.0, deadSpacePerKg);
    expect_per_kg(patient.cardiacOutput, 70.0, outputPerKg);
    // At 70 kg again the output is slightly below the default 5.0, though it still shows as 5.0. A
    // weight step up and down therefore does not give back the starting patient bit for bit.
    EXPECT_LT(patient.cardiacOutput, before.cardiacOutput);
    EXPECT_EQ(shown(patient.cardiacOutput), "5.0");
    EXPECT_NEAR(patient.brainFlow / patient.cardiacOutput, before.brainFlow / 5.0, 1e-6);
    EXPECT_LT(patient.deadSpace, before.deadSpace);
    EXPECT_EQ(patient.sizeFactor, 1.0f);
}

TEST_F(ModelTest, FlowsAlwaysAddUpToTheCardiacOutput) {
    // Goes from 5.0 down to 4.8 and up to 5.2, so that the shares are checked on both sides of the
    // default.
    for (int16_t step : {-1, -1, +1, +1, +1, +1}) {
        step_patient_parameter(4, step);
        // The first operand is a double, which makes the whole sum run in double and keeps float
        // rounding out of the comparison.
        const double sum = double{patient.brainFlow} + patient.muscleFlow + patient.fatFlow +
                           patient.tissue4Flow + patient.tissue5Flow;
        EXPECT_NEAR(sum, patient.cardiacOutput, 1e-6);
    }
}

TEST_F(ModelTest, VentilationFollowsMinuteVolumeAndFrequencyWithTheCurrentDeadSpace) {
    // Down to 2.0 l/min at 20 breaths/min: 2.0 - 20 x 0.15 l leaves -1.0 l/min.
    for (int i = 0; i < 30; ++i)
        step_patient_parameter(5, -1);
    for (int i = 0; i < 10; ++i)
        step_patient_parameter(6, +1);
    EXPECT_EQ(patient.respiratoryFrequency, 20);
    EXPECT_NEAR(patient.alveolarVentilation, -1.0, 1e-5);

    // A weight change counts from the next change of minute volume or frequency.
    step_patient_parameter(1, +1);
    EXPECT_NEAR(patient.alveolarVentilation, -1.0, 1e-5);
    step_patient_parameter(6, -1);
    // Compared exactly, so the expression follows the same path: the product in long double, then
    // a single rounding to float.
    EXPECT_EQ(patient.alveolarVentilation,
              static_cast<float>(patient.minuteVolume -
                                 19 * static_cast<long double>(patient.deadSpace)));
}

TEST_F(ModelTest, SexEntersNoModelQuantity) {
    // Set directly and not by a step, so the fat size still holds the default patient's 15.
    // Neither the change of sex nor the next change of build may move it before apply_size_factor
    // runs.
    patient.build = 25;
    step_patient_parameter(2, +1);
    EXPECT_EQ(patient.sex, 'F');
    EXPECT_EQ(patient.fatSize, 15.0f);
    step_patient_parameter(3, -1); // build 20, female
    EXPECT_EQ(patient.fatSize, 15.0f);
    apply_size_factor();
    compute_time_constants();
    const PatientParameters female = patient;

    step_patient_parameter(2, -1);
    EXPECT_EQ(patient.sex, 'M');
    apply_size_factor();
    compute_time_constants();
    // At 70 kg the size factor is 1, so the fat size equals the build value, 20, for both sexes.
    // The time constants can then be compared for exact equality.
    EXPECT_EQ(female.fatSize, 20.0f);
    EXPECT_EQ(patient.fatSize, female.fatSize);
    for (int k = 0; k < tissueCount; ++k)
        for (int s = 0; s < agentSlots; ++s)
            EXPECT_EQ(patient.timeConstant[k][s], female.timeConstant[k][s]);
}

TEST_F(ModelTest, SizesFollowWeightAndBuildOnlyWhenApplied) {
    // Six steps of 5 take 70 kg to 100, the last value before the wrap, and two steps take the
    // build from 15 to 25.
    for (int i = 0; i < 6; ++i)
        step_patient_parameter(1, +1); // 100 kg
    step_patient_parameter(3, +1);
    step_patient_parameter(3, +1); // obese
    // The steps have changed weight, build and size factor, yet the sizes are still the default
    // ones. They are brought up to date only by apply_size_factor, so it has to be called before
    // the time constants are computed.
    EXPECT_EQ(patient.lungSize, 6.45f);
    EXPECT_EQ(patient.fatSize, 15.0f);
    apply_size_factor();
    const long double factor = patient.sizeFactor;
    EXPECT_EQ(patient.sizeFactor, static_cast<float>(100 / 70.0L));
    EXPECT_EQ(patient.fatSize, static_cast<float>(25 * factor));
    EXPECT_EQ(patient.lungSize, static_cast<float>(6.45L * factor));
    EXPECT_EQ(patient.muscleSize, static_cast<float>(40 * factor));
    EXPECT_EQ(patient.tissue5Size, static_cast<float>(6.7L * factor));
}

TEST_F(ModelTest, TimeConstantsAreFlowTimesSizeTimesCoefficient) {
    compute_time_constants();
    // Isoflurane in minutes, each written as flow x size x coefficient or as the finished product.
    // The brain gives 0.7 x 2 x 2.57 = 3.598 and the fat 0.3 x 15 x 67.5 = 303.75.
    const struct {
        int tissue;
        double minutes;
    } isoflurane[] = {
        {0, 0.7 * 2 * 2.57}, {1, 88.0}, {2, 0.3 * 15 * 67.5}, {3, 37.8}, {4, 2.95 * 6.7 * 2.5},
    };
    for (const auto& c : isoflurane)
        EXPECT_NEAR(patient.timeConstant[c.tissue][0], c.minutes, 1e-4 * c.minutes) << c.tissue;
    // Slot 7 has no coefficients until a user agent is defined, so its time constants are 0.
    for (int k = 0; k < tissueCount; ++k)
        EXPECT_EQ(patient.timeConstant[k][7], 0.0f);

    // Half the output halves every flow and so every time constant, exactly.
    const PatientParameters full = patient;
    // The flow factor, not the output by itself, is what apply_flow_factor multiplies the flows
    // by, so both are set. Halving a float only lowers its exponent, which is why the results can
    // be compared for equality.
    patient.cardiacOutput = 2.5f;
    patient.flowFactor = 0.5f;
    apply_flow_factor();
    compute_time_constants();
    for (int k = 0; k < tissueCount; ++k)
        for (int s = 0; s < 7; ++s)
            EXPECT_EQ(patient.timeConstant[k][s], full.timeConstant[k][s] / 2) << k << " " << s;
}

TEST_F(ModelTest, ValueTextsAreDrawnAtColumn32InTheCurrentColour) {
    // Each prepare function changes the global patient just after its reset. The trailing blanks
    // in "male  " and "thin  " belong to the text, since they cover the end of a longer word drawn
    // there before.
    const struct {
        int16_t row;
        void (*prepare)();
        const char* text;
    } cases[] = {
        {1, [] { patient.weight = 20; }, " 20.0 kg"},
        {1, [] {}, " 70.0 kg"},
        {2, [] {}, "male  "},
        {2, [] { patient.sex = 'F'; }, "female"},
        {3, [] { patient.build = 10; }, "thin  "},
        {3, [] { patient.build = 25; }, "obese "},
        {3, [] { patient.build = 20; }, "fat   "},
        {4, [] { patient.cardiacOutput = static_cast<float>(20 * 0.0714L); }, "1.4 l/min"},
        {5, [] {}, "5.0 l/min"},
        {6, [] { patient.respiratoryFrequency = 8; }, "  8 breaths/min"},
        {6, [] {}, " 10 breaths/min"},
    };
    for (const auto& c : cases) {
        patient_reset();
        c.prepare();
        // A colour other than the 14 of SetUp, so that a drawing routine with a fixed colour would
        // fail. Row n of the parameters stands on screen row n + 2.
        set_text_colour(11);
        draw_patient_value(c.row);
        const int length = static_cast<int>(std::string(c.text).size());
        EXPECT_EQ(screen_text(graphics.activePage, c.row + 2, 32, length, 11), c.text)
            << "row " << c.row;
    }
}

TEST_F(ModelTest, UnknownBuildAndRowsDrawNothing) {
    // The builds with a text are 10, 15, 20 and 25, and the rows are 1 to 6. Anything else must
    // leave the page blank and the patient unchanged.
    patient.build = 12;
    draw_patient_value(3);
    change_patient_parameter(0, +1);
    change_patient_parameter(7, -1);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            ASSERT_EQ(pixel_at(0, x, y), 0) << x << "," << y;
    EXPECT_EQ(patient.weight, 70.0f);
}

TEST_F(ModelTest, WeightChangeRedrawsOutputPlainThenWeightHighlighted) {
    // Six steps reach 100 kg and the seventh wraps to 20, where the cardiac output is 20 x 0.0714
    // = 1.428 and shows as 1.4. Its row is redrawn in 11, and the colour must be back at 14
    // afterwards for the highlighted weight.
    for (int i = 0; i < 7; ++i)
        change_patient_parameter(1, +1); // 100 kg, then 20 kg
    EXPECT_EQ(screen_text(graphics.activePage, 6, 32, 9, 11), "1.4 l/min");
    EXPECT_EQ(screen_text(graphics.activePage, 3, 32, 8, 14), " 20.0 kg");
    EXPECT_EQ(graphics.textColour, 14);
}

// ---- uptake step -----------------------------------------------------------------------------

class UptakeTest : public ModelTest {
  protected:
    void SetUp() override {
        // The order matters: the base class resets the patient first, the sizes are then scaled to
        // the weight, and the time constants are computed from those sizes.
        ModelTest::SetUp();
        compute_mac_scales();
        apply_size_factor();
        compute_time_constants();
    }
    // Series s is the agent alone and series s + 8 the same agent with N2O. Both breathe the same
    // pressure: 1 MAC of an agent with mac 1.0 is 0.01. Slots beyond simulatedAgentCount are left
    // as they are.
    static void set_inspired(float multipleOfMac) {
        for (int s = 0; s < simulatedAgentCount; ++s)
            uptake.inspired[s] = uptake.inspired[s + 8] =
                static_cast<float>(multipleOfMac * agentTable[s].mac / 100.0);
    }
};

// A NaN is unequal to 0 and so counts as not zero, which keeps a broken step from passing as an
// untouched state.
bool all_zero(const float (&values)[seriesCount]) {
    for (float v : values)
        if (v != 0.0f) return false;
    return true;
}

// Leaves out the inspired values, because they are the input the tests set and not something the
// step computes.
bool state_is_zero() {
    return all_zero(uptake.alveolar) && all_zero(uptake.arterial) && all_zero(uptake.venous) &&
           all_zero(uptake.brain) && all_zero(uptake.muscle) && all_zero(uptake.fat) &&
           all_zero(uptake.tissue4) && all_zero(uptake.tissue5);
}

TEST_F(UptakeTest, ZeroInspiredOrZeroStepLeavesTheZeroState) {
    const struct {
        float multipleOfMac;
        float dt;
    } cases[] = {{0, 0.01f}, {0, 0}, {1, 0}, {5, 0}};
    for (const auto& c : cases) {
        uptake_reset();
        set_inspired(c.multipleOfMac);
        // The step must also report success here: a pressure of exactly 0 is valid, and only a
        // negative one or a NaN makes it fail.
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(advance_uptake(c.dt, n2o_boost()));
        EXPECT_TRUE(state_is_zero()) << c.multipleOfMac << " MAC, dt " << c.dt;
    }
}

TEST_F(UptakeTest, FirstStepFromZeroMatchesTheClosedForms) {
    // One step at real time and one at sixty times: 10 ms of real time each.
    for (float dt : {static_cast<float>(0.01 / 60), static_cast<float>(0.01)}) {
        uptake_reset();
        uptake.inspired[0] = uptake.inspired[8] = 0.0115f;
        const float boost = n2o_boost();
        EXPECT_FLOAT_EQ(boost, 1.75f); // half of 3.5 l/min at time 0
        ASSERT_TRUE(advance_uptake(dt, boost));

        // Starting from zero, nothing yet comes back from the blood, so the new pressure is
        // inspired x ventilation x dt / lung size. At dt 0.01 that is 0.0115 x 3.5 x 0.01 / 6.45,
        // about 0.0000624. With N2O the ventilation is 3.5 + 1.75 = 5.25.
        const double alone = 0.0115 * 3.5 * dt / 6.45;
        const double withN2O = 0.0115 * 5.25 * dt / 6.45;
        EXPECT_FLOAT_EQ(uptake.alveolar[0], alone);
        EXPECT_EQ(uptake.arterial[0], uptake.alveolar[0]);
        EXPECT_FLOAT_EQ(uptake.alveolar[8], withN2O);
        EXPECT_EQ(uptake.arterial[8], uptake.alveolar[8]);
        for (int i : {0, 8}) {
            const double a = i == 0 ? alone : withN2O;
            const float* tissues[tissueCount] = {uptake.brain, uptake.muscle, uptake.fat,
                                                 uptake.tissue4, uptake.tissue5};
            const float flows[tissueCount] = {0.7f, 0.55f, 0.3f, 0.5f, 2.95f};
            double venous = 0;
            for (int k = 0; k < tissueCount; ++k) {
                // The tissues already take up from the arterial value of this same step. If the
                // step used the old value, which is 0, they would all still be empty.
                const double p = a * dt / patient.timeConstant[k][0];
                EXPECT_FLOAT_EQ(tissues[k][i], p) << "series " << i << " tissue " << k;
                venous += flows[k] * p;
            }
            // The venous pressure is the mean of the new tissue pressures weighted by flow. The
            // five flows add up to 5.0, the cardiac output.
            EXPECT_FLOAT_EQ(uptake.venous[i], venous / 5.0) << "series " << i;
        }
        // Every other series breathes nothing.
        for (int i = 1; i < seriesCount; ++i) {
            if (i == 8) continue;
            EXPECT_EQ(uptake.alveolar[i], 0.0f) << i;
        }
    }
}

TEST_F(UptakeTest, BoostHalvesEveryTwoAndAHalfSimulatedMinutes) {
    const struct {
        uint8_t hours, minutes, seconds;
        // The boost is 0.5 x 2^(-t / 2.5) of the ventilation, with t in minutes. At 1:15 half a
        // period has passed, which gives 0.5 x 2^-0.5, and 20 minutes are 8 periods.
        double fractionOfVentilation;
    } cases[] = {
        {0, 0, 0, 0.5},
        {0, 2, 30, 0.25},
        {0, 5, 0, 0.125},
        {0, 1, 15, 0.5 * std::pow(2.0, -0.5)},
        {0, 20, 0, 0.5 * std::pow(2.0, -8)},
        {1, 0, 0, 0.5 * std::pow(2.0, -24)},
        {255, 59, 59, 0.0}, // the counters are unsigned: time never goes negative
    };
    for (const auto& c : cases) {
        simulatedClock = SimulatedClock{c.hours, c.minutes, c.seconds};
        const double expected = c.fractionOfVentilation * 3.5;
        // The tolerance is relative, with a tiny absolute part added for the last case, where the
        // expected value is 0 and a relative tolerance alone would be 0 too.
        EXPECT_NEAR(n2o_boost(), expected, 1e-6 * expected + 1e-30)
            << int{c.hours} << ":" << int{c.minutes} << ":" << int{c.seconds};
    }
}

TEST_F(UptakeTest, BoostedSeriesRunsFasterThenAlmostParallel) {
    set_inspired(1);
    const float dt = 0.01f;
    advance_uptake(dt, n2o_boost());
    // In the first step the ratio of the two series is 5.25 / 3.5 = 1.5, and 1.49 leaves room for
    // rounding. After 20 minutes the boost is down to 0.5 / 256, about 0.00195 of the ventilation.
    EXPECT_GT(uptake.alveolar[8], uptake.alveolar[0] * 1.49);
    simulatedClock = SimulatedClock{0, 20, 0};
    EXPECT_LT(n2o_boost() / patient.alveolarVentilation, 0.0025);
}

TEST_F(UptakeTest, OnlyTheSimulatedSlotsAreStepped) {
    // A user agent on the basis of Halothane; its series stay zero until it is simulated.
    agentTable[7] = AgentRecord{1.0f, 2.0f, 1.5f, 2.0f, 50.0f, 2.8f, 3.1f};
    for (uint8_t count : {uint8_t{7}, uint8_t{8}}) {
        uptake_reset();
        // The count is 8 while the time constants and the inspired values are filled, so slot 7 is
        // ready to run in both passes. With the count then lowered to 7, its series can stay at
        // zero only because the step itself leaves them out.
        simulatedAgentCount = 8;
        compute_time_constants();
        set_inspired(1);
        simulatedAgentCount = count;
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(advance_uptake(0.01f, n2o_boost()));
        for (int s = 0; s < 8; ++s) {
            const bool stepped = s < count;
            for (int i : {s, s + 8}) {
                EXPECT_EQ(uptake.alveolar[i] > 0, stepped) << int{count} << " series " << i;
                EXPECT_EQ(uptake.fat[i] > 0, stepped) << int{count} << " series " << i;
            }
        }
    }
}

// The minute volume and frequency rows can bring the ventilation down to -1.0, so the step has to
// cope with it. The caller learns of it by the false result.
TEST_F(UptakeTest, NegativeVentilationFailsAtTheFirstSeriesAndStopsTheStep) {
    set_inspired(1);
    patient.alveolarVentilation = -1.0f;
    EXPECT_FALSE(advance_uptake(0.01f, n2o_boost()));
    // The failing series keeps its new alveolar and arterial values; nothing after it moved.
    EXPECT_LT(uptake.alveolar[0], 0.0f);
    EXPECT_EQ(uptake.arterial[0], uptake.alveolar[0]);
    // The test against zero comes after the arterial value is set and before the tissues are
    // stepped, so the brain and venous values of the failing series are still untouched.
    EXPECT_EQ(uptake.brain[0], 0.0f);
    EXPECT_EQ(uptake.venous[0], 0.0f);
    for (int i = 1; i < seriesCount; ++i)
        EXPECT_EQ(uptake.alveolar[i], 0.0f) << i;
}

TEST_F(UptakeTest, NotANumberFailsTheTestAgainstZero) {
    // Any ordered comparison with a NaN is false, so the step must ask whether the pressure is at
    // least 0. Asking whether it is below 0 would let the NaN through into the tissues.
    uptake.inspired[3] = std::nanf("");
    EXPECT_FALSE(advance_uptake(0.01f, n2o_boost()));
    EXPECT_TRUE(std::isnan(uptake.alveolar[3]));
    EXPECT_EQ(uptake.alveolar[11], 0.0f); // series 3 + 8 comes after it
}

// ---- double first, long double where it decides ----------------------------------------------

TEST(SureRounding, SettlesOnlyAnIntervalWithNoRoundingBoundary) {
    const double third = 1.0 / 3.0;
    const double step = std::ldexp(1.0, -25); // half the spacing of the floats in [0.25, 0.5)
    // Two neighbouring floats are added in double, where the sum and its half are exact, so this
    // is a true tie and not merely close to one.
    const double midpoint = (static_cast<double>(static_cast<float>(third)) +
                             std::nextafter(static_cast<float>(third), 1.0f)) /
                            2;
    // A value is settled when every number within x +- tolerance rounds to the same float. At
    // 1e-12 below the tie a tolerance of 1e-13 stays short of it, while 2e-12 reaches across and
    // leaves the choice open.
    const struct {
        double x, tolerance;
        bool settled;
    } cases[] = {
        {third, 1e-15, true},
        {third, step, false},             // wide enough to take a boundary in
        {midpoint, 1e-30, false},         // a tie
        {midpoint - 1e-12, 1e-13, true},  // just short of the tie
        {midpoint - 1e-12, 2e-12, false}, // the tolerance reaches over it
        {0.0, 1e-30, false},              // zero's sign is long double's
        {1e-50, 1e-60, false},            // rounds to zero
        {-third, 1e-15, true},
        {1e-40, 1e-60, true},  // a subnormal float, its own spacing
        {FLT_MAX, 1.0, false}, // the edge towards infinity
        {1e39, 1.0, false},    // beyond float's range
        {std::nan(""), 0.0, false},
        {INFINITY, 0.0, false},
        {third, INFINITY, false},
    };
    for (const auto& c : cases) {
        // None of the settled cases rounds to 7, so a call that returned true without storing its
        // result would be noticed.
        float rounded = 7.0f;
        EXPECT_EQ(round_surely(c.x, c.tolerance, rounded), c.settled)
            << c.x << " +- " << c.tolerance;
        // The output is checked only when the function says it is settled. Otherwise the caller
        // has to compute the value again in long double.
        if (c.settled) {
            EXPECT_EQ(rounded, static_cast<float>(c.x)) << c.x;
        }
    }
}

TEST_F(UptakeTest, DoubleFirstChangesNoValueOfALongRun) {
    // Every slot, the user agent's too, through wash-in, an overdose, washout and changes of
    // the patient, at the step lengths of X1 and X60; run twice in lockstep, once each way, and
    // compared bit for bit after every step.
    agentTable[7] = AgentRecord{1.0f, 2.0f, 1.5f, 2.0f, 50.0f, 2.8f, 3.1f};
    simulatedAgentCount = 8;
    compute_mac_scales();
    compute_time_constants();
    const bool saved = uptakeDoubleFirst;
    // Two complete states that are never mixed: exact is stepped in long double throughout, first
    // tries double. A single differing bit would carry on into later steps, so they are compared
    // after each one.
    UptakeState exact = {}, first = {};
    unsigned long values = 0;
    // The counter is not reset here, so the retries of this run are the difference from this
    // starting value.
    const unsigned long retries0 = uptakeLongDoubleRetries;
    int minute = 0;
    for (const float dt : {static_cast<float>(0.01 / 60), 0.01f}) {
        for (int step = 0; step < 36000; ++step) {
            // This is a timetable for the doses and the patient, 60 steps to a minute, and not the
            // sum of the steps. At dt 0.01 the 36000 steps advance the model by 360 minutes, at
            // 0.01 / 60 by only 6.
            const int at = step * 600 / 36000; // 600 simulated minutes of phases
            // The second condition is for the very first step, where at and minute are both 0 and
            // the inputs would otherwise not be set until minute 1.
            if (at != minute || step == 0) {
                minute = at;
                const float dose = at < 60 ? 1.0f : at < 90 ? 5.0f : at < 300 ? 0.0f : 2.0f;
                set_inspired(dose);
                // set_inspired writes to uptake, which is overwritten as a whole before each step,
                // so the new dose has to be put into both saved states.
                for (UptakeState* state : {&exact, &first})
                    std::memcpy(state->inspired, uptake.inspired, sizeof uptake.inspired);
                patient.cardiacOutput = at < 120 ? 5.0f : 8.5f;
                patient.alveolarVentilation = at < 200 ? 3.5f : 1.25f;
                simulatedClock =
                    SimulatedClock{static_cast<uint8_t>(at / 60), static_cast<uint8_t>(at % 60), 0};
            }
            // Computed once and handed to both runs, so that a difference between them can only
            // come from the step.
            const float boost = n2o_boost();
            uptake = exact;
            uptakeDoubleFirst = false;
            ASSERT_TRUE(advance_uptake(dt, boost));
            exact = uptake;
            uptake = first;
            uptakeDoubleFirst = true;
            ASSERT_TRUE(advance_uptake(dt, boost));
            first = uptake;
            // There are 16 series, each with 7 computed values: the alveolar, five tissues and the
            // venous one. The arterial value is a copy of the alveolar and is not counted.
            values += 16 * 7;
            ASSERT_EQ(std::memcmp(&exact, &first, sizeof exact), 0)
                << "dt " << dt << ", step " << step;
        }
    }
    uptakeDoubleFirst = saved;
    // Double settled nearly every value itself, so the comparison tested it.
    EXPECT_LT(uptakeLongDoubleRetries - retries0, values / 1000);
}

} // namespace
