// The patient details editor, the agent parameters viewer and the user agent editor: the rows
// each can reach, the wraps and what they show, the name entry, the definition of slot 7, and
// the hand-over to the help viewer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/graphics.h"
#include "display/pages.h"
#include "menus/agent_parameters.h"
#include "menus/key_values.h"
#include "menus/menus.h"
#include "model/agents.h"
#include "model/patient.h"
#include "model/sim_clock.h"
#include "platform/platform.h"
#include "shell/keys.h"
#include "tests/support/key_words.h"
#include "tests/support/modal_screen.h"
#include "tests/support/program_state.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_host.h"

namespace {

// Reads as many characters as the expected text has, from page 0 and in the given colour. Callers
// compare the result with the same text, so a failure prints what was really on the screen.
std::string shown(int row, int column, const std::string& expected, int fg) {
    return screen_text(0, row, column, static_cast<int>(expected.size()), fg);
}

// The ring holds 15 words, so a list and whatever else is put in before the dialog runs must stay
// within that.
void queue(const std::vector<uint16_t>& keys) {
    for (uint16_t key : keys)
        test_host_key(key);
}

// Drops the editor's result, which gives it the plain void() form of the other functions handed to
// screen_at_key_wait().
void run_user_agent_editor() {
    user_agent_editor();
}

class DialogTest : public ::testing::Test {
  protected:
    // Also called by hand at the top of the table loops, so that a case does not inherit the
    // patient, agents or screen of the one before. The dialogs are read back from page 0, which is
    // therefore made both active and visible.
    void SetUp() override {
        reset_program_state();
        workRecord = AgentRecord{};
        set_active_page(0);
        set_visual_page(0);
    }
};

// ---- patient details editor -----------------------------------------------------------------

using PatientField = double (*)(const PatientParameters&);
double weight_of(const PatientParameters& p) {
    return p.weight;
}
double sex_of(const PatientParameters& p) {
    return p.sex;
}
double output_of(const PatientParameters& p) {
    return p.cardiacOutput;
}
double volume_of(const PatientParameters& p) {
    return p.minuteVolume;
}
double frequency_of(const PatientParameters& p) {
    return p.respiratoryFrequency;
}

struct EditorRowCase {
    const char* what;
    bool running;
    std::vector<uint16_t> keys;
    // The field the last arrow key should have changed, which tells which row was selected.
    PatientField field;
    double expected;
};

TEST_F(DialogTest, PatientEditorReachesOnlyItsRows) {
    // One step is 5 kg for weight, 0.1 l/min for the two flows and 1 breath for the frequency.
    // When stopped there are six rows, so six Downs come full circle. When running three remain,
    // cardiac output to frequency: three Downs come back, and two Ups from the first land on the
    // minute volume, 5.0 to 5.1.
    const EditorRowCase cases[] = {
        {"stopped: starts on Weight", false, {keyRight, keyEnter}, weight_of, 75},
        {"stopped: Up from Weight is the frequency",
         false,
         {keyUp, keyRight, keyEnter},
         frequency_of,
         11},
        {"stopped: six Downs come back to Weight",
         false,
         {keyDown, keyDown, keyDown, keyDown, keyDown, keyDown, keyLeft, keyEnter},
         weight_of,
         65},
        {"stopped: 2 and 6 act as Down and Right", false, {'2', '6', keyEnter}, sex_of, 'F'},
        {"running: starts on Cardiac output", true, {keyRight, keyEnter}, output_of, 5.1},
        {"running: Up from Cardiac output is the frequency",
         true,
         {keyUp, '4', keyEnter},
         frequency_of,
         9},
        {"running: Down from the frequency is Cardiac output",
         true,
         {keyDown, keyDown, keyDown, keyLeft, keyEnter},
         output_of,
         4.9},
        {"running: 8 acts as Up", true, {'8', '8', keyRight, keyEnter}, volume_of, 5.1},
    };
    for (const EditorRowCase& c : cases) {
        SetUp();
        simulationRunning = c.running ? 1 : 0;
        queue(c.keys);
        patient_editor();
        EXPECT_NEAR(c.expected, c.field(patient), 1e-5) << c.what;
        // Weight, sex and build are out of reach during a run and must keep their defaults.
        if (c.running) {
            EXPECT_EQ(70.0f, patient.weight) << c.what;
            EXPECT_EQ('M', patient.sex) << c.what;
            EXPECT_EQ(15.0f, patient.build) << c.what;
        }
        // An empty ring shows that the dialog ended on the final Enter and not on an earlier key.
        EXPECT_EQ(0, keyboard_ring_count()) << c.what;
    }
}

TEST_F(DialogTest, PatientEditorIgnoresLettersThatFoldAwayFromScanCodes) {
    // P, K and M fold to p, k and m, not to the scan codes of Down, Left and Right.
    queue({'P', 'K', 'M', 'x', keyEnter});
    patient_editor();
    // Extended keys arrive as a zero byte and then a scan code, and those of Down, Left and Right
    // equal the characters P, K and M. Unchanged defaults show that the letters were not taken for
    // arrows.
    EXPECT_EQ(70.0f, patient.weight);
    EXPECT_EQ('M', patient.sex);
    EXPECT_EQ(10, patient.respiratoryFrequency);
}

struct EditorEndCase {
    const char* what;
    uint16_t key;
    // Whether the key should close the dialog and pass a request for help on to the caller.
    bool helpAsked;
};

// Help is handed over in two parts: activeMenuKey becomes 112, and an 'h' is left waiting on the
// console for whoever reads next. Enter and Esc leave 32 and no key.
TEST_F(DialogTest, PatientEditorEndsOnEnterEscOrHelp) {
    const EditorEndCase cases[] = {
        {"Enter", keyEnter, false}, {"Esc", keyEsc, false}, {"F1", keyF1, true},
        {"h", 'h', true},           {"H", 'H', true},
    };
    for (const EditorEndCase& c : cases) {
        SetUp();
        activeMenuKey = menuKeyPatient;
        // '6' acts as Right, so two of them step 70 to 75 to 80.
        test_host_type("66"); // weight 80: there is no undo, whatever ends the dialog
        test_host_key(c.key);
        patient_editor();
        EXPECT_EQ(80.0f, patient.weight) << c.what;
        EXPECT_EQ(c.helpAsked ? 112 : 32, activeMenuKey) << c.what;
        EXPECT_EQ(c.helpAsked, console_key_waiting()) << c.what;
        if (c.helpAsked) {
            EXPECT_EQ('h', console_read_byte()) << c.what;
        }
        // Drawing colour is shared state, so the dialog has to put back 11 after highlighting in
        // 14.
        EXPECT_EQ(11, graphics.textColour) << c.what;
    }
}

TEST_F(DialogTest, PatientEditorRestoresTheScreenUnderItsBox) {
    // Puts something on the screen first; on a blank page a box that was merely cleared would look
    // restored.
    draw_menu_bar();
    const GraphicsState before = graphics;
    // Moves and changes a value, so rows are redrawn inside the box before it closes.
    queue({keyDown, keyRight, keyEnter});
    patient_editor();
    // Compares all pages byte for byte, so a stray pixel outside the box would fail too.
    EXPECT_EQ(0, std::memcmp(before.pages, graphics.pages, sizeof before.pages));
}

void open_patient_editor() {
    patient_editor();
}

TEST_F(DialogTest, PatientEditorShowsEveryRowAndHighlightsTheFirstReachable) {
    // No keys are queued, so the dialog blocks at once and this is its opening screen.
    ASSERT_TRUE(screen_at_key_wait(open_patient_editor));
    // Colour 15 is the title, 14 the selected row and 11 the rest.
    EXPECT_EQ("Patient details", shown(2, 10, "Patient details", 15));
    EXPECT_EQ("Weight", shown(3, 10, "Weight", 14));
    EXPECT_EQ(" 70.0 kg", shown(3, 32, " 70.0 kg", 14));
    EXPECT_EQ("male  ", shown(4, 32, "male  ", 11));
    EXPECT_EQ("normal", shown(5, 32, "normal", 11));
    EXPECT_EQ("Cardiac output", shown(6, 10, "Cardiac output", 11));
    EXPECT_EQ("5.0 l/min", shown(6, 32, "5.0 l/min", 11));
    EXPECT_EQ("5.0 l/min", shown(7, 32, "5.0 l/min", 11));
    EXPECT_EQ(" 10 breaths/min", shown(8, 32, " 10 breaths/min", 11));
    // In the PC character set 18 and 19 hex are the up and down arrows, 1b and 1a left and right,
    // and 11 with d9 draws the Enter sign. The space after each escape also ends it, as a hex
    // escape takes in all hex digits that follow.
    EXPECT_EQ("Key \x18 \x19 to select parameter",
              shown(10, 10, "Key \x18 \x19 to select parameter", 11));
    EXPECT_EQ("Key \x1b \x1a to change value", shown(11, 10, "Key \x1b \x1a to change value", 11));
    EXPECT_EQ("Key \x11\xd9 to finish", shown(12, 10, "Key \x11\xd9 to finish", 11));

    SetUp();
    // With the simulation running the highlight must open on Cardiac output, the first row that
    // can be reached, while Weight is still shown but plain.
    simulationRunning = 1;
    ASSERT_TRUE(screen_at_key_wait(open_patient_editor));
    EXPECT_EQ("Weight", shown(3, 10, "Weight", 11));
    EXPECT_EQ("Cardiac output", shown(6, 10, "Cardiac output", 14));
    EXPECT_EQ("5.0 l/min", shown(6, 32, "5.0 l/min", 14));
}

struct WrapShownCase {
    const char* what;
    // A lambda without captures converts to this pointer. It sets the starting value before the
    // dialog opens.
    void (*prepare)();
    std::vector<uint16_t> keys;
    int row;
    const char* label;
    const char* value;
    int otherRow; // a second row the change rewrote, in colour 11; 0 for none
    const char* otherValue;
};

TEST_F(DialogTest, PatientEditorShowsWrappedValues) {
    // No list ends in Enter: the dialog blocks with its box still open, and that screen is
    // checked. Changing the weight also rewrites cardiac output, in proportion to 5.0 at 70 kg: 20
    // kg gives 1.43, shown as 1.4, and 100 kg gives 7.14, shown as 7.1. The last case changes no
    // value and checks that the row left behind goes back to colour 11.
    const WrapShownCase cases[] = {
        {"weight 100 and Right",
         [] { patient.weight = 100; },
         {keyRight},
         3,
         "Weight",
         " 20.0 kg",
         6,
         "1.4 l/min"},
        {"weight 20 and Left",
         [] { patient.weight = 20; },
         {keyLeft},
         3,
         "Weight",
         "100.0 kg",
         6,
         "7.1 l/min"},
        {"obese and Right",
         [] { patient.build = 25; },
         {keyDown, keyDown, keyRight},
         5,
         "Build",
         "thin  ",
         0,
         nullptr},
        {"frequency 20 and Right",
         [] { patient.respiratoryFrequency = 20; },
         {keyUp, keyRight},
         8,
         "Respiratory frequency",
         "  8 breaths/min",
         0,
         nullptr},
        {"frequency 8 and Left",
         [] { patient.respiratoryFrequency = 8; },
         {keyUp, keyLeft},
         8,
         "Respiratory frequency",
         " 20 breaths/min",
         0,
         nullptr},
        {"output 1.0 and Left",
         [] { patient.cardiacOutput = 1.0f; },
         {keyUp, keyUp, keyUp, keyLeft},
         6,
         "Cardiac output",
         "9.9 l/min",
         0,
         nullptr},
        {"Up leaves Weight plain",
         [] {},
         {keyUp},
         8,
         "Respiratory frequency",
         " 10 breaths/min",
         3,
         " 70.0 kg"},
    };
    for (const WrapShownCase& c : cases) {
        SetUp();
        // Has to follow SetUp(), which would put the default back over the prepared value.
        c.prepare();
        queue(c.keys);
        ASSERT_TRUE(screen_at_key_wait(open_patient_editor)) << c.what;
        EXPECT_EQ(c.label, shown(c.row, 10, c.label, 14)) << c.what;
        EXPECT_EQ(c.value, shown(c.row, 32, c.value, 14)) << c.what;
        if (c.otherRow) {
            EXPECT_EQ(c.otherValue, shown(c.otherRow, 32, c.otherValue, 11)) << c.what;
        }
    }
}

// ---- agent parameters viewer ----------------------------------------------------------------

struct ViewerStepCase {
    const char* what;
    bool userAgent;
    // The agent shown first, counted from 1; 8 is the user agent.
    int16_t start;
    std::vector<uint16_t> keys;
    int16_t expected;
};

TEST_F(DialogTest, ViewerStepsThroughTheAgents) {
    // The agents form a circle of seven, or of eight once a user agent is defined. Starting from
    // 3, two steps right and one left end on 4.
    const ViewerStepCase cases[] = {
        {"Right from 7 without a user agent", false, 7, {keyRight, keyEnter}, 1},
        {"Left from 1 without a user agent", false, 1, {keyLeft, keyEnter}, 7},
        {"Right from 7 with a user agent", true, 7, {keyRight, keyEnter}, 8},
        {"Right from 8", true, 8, {keyRight, keyEnter}, 1},
        {"Left from 1 with a user agent", true, 1, {keyLeft, keyEnter}, 8},
        {"4 and 6 step too, Esc ends", false, 3, {'6', '6', '4', keyEsc}, 4},
        {"h, F1 and Up mean nothing", false, 2, {'h', keyF1, keyUp, keyEnter}, 2},
    };
    for (const ViewerStepCase& c : cases) {
        SetUp();
        if (c.userAgent) {
            // Defines the user agent by hand: the flag, the name and its entry 8, and the record.
            // Names count from 1 and records from 0, so agent 8 has its record at index 7.
            userAgentDefined = 1;
            std::strcpy(userAgentName, "Xenon");
            agentNames[8] = userAgentName;
            agentTable[7] = agentTable[1];
        }
        parameterAgent = c.start;
        queue(c.keys);
        agent_parameters_viewer();
        EXPECT_EQ(c.expected, parameterAgent) << c.what;
        EXPECT_EQ(0, keyboard_ring_count()) << c.what;
        // The viewer takes neither h nor F1 as a request for help, so no key may have been pushed
        // back.
        EXPECT_FALSE(console_key_waiting()) << c.what;
        EXPECT_EQ(11, graphics.textColour) << c.what;
    }
}

void open_viewer() {
    agent_parameters_viewer();
}

TEST_F(DialogTest, ViewerShowsTheAgentsConstants) {
    // The start is agent 1, so the screen checked is one redrawn after a step, and the shorter
    // name must have replaced the longer one.
    queue({keyRight}); // Isoflurane to Halothane
    ASSERT_TRUE(screen_at_key_wait(open_viewer));
    EXPECT_EQ("Agent :", shown(2, 30, "Agent :", 11));
    EXPECT_EQ("Halothane", shown(2, 41, "Halothane", 11));
    EXPECT_EQ("MAC", shown(3, 30, "MAC", 11));
    // Figures are right-aligned in five columns with two decimals: 0.75 has a leading blank, while
    // 80.40 fills the field.
    EXPECT_EQ(" 0.75", shown(3, 50, " 0.75", 11));
    EXPECT_EQ("PARTITION COEFFICIENTS", shown(4, 35, "PARTITION COEFFICIENTS", 11));
    EXPECT_EQ("blood / gas", shown(5, 30, "blood / gas", 11));
    EXPECT_EQ(" 2.30", shown(5, 50, " 2.30", 11));
    EXPECT_EQ(" 1.78", shown(6, 50, " 1.78", 11));
    EXPECT_EQ(" 2.60", shown(7, 50, " 2.60", 11));
    EXPECT_EQ("fat / blood", shown(8, 30, "fat / blood", 11));
    EXPECT_EQ("80.40", shown(8, 50, "80.40", 11));
    EXPECT_EQ("Key \x1b \x1a to change agent", shown(10, 30, "Key \x1b \x1a to change agent", 11));
    EXPECT_EQ("Key \x11\xd9 to finish", shown(11, 30, "Key \x11\xd9 to finish", 11));
    // The box ends on row 12: row 13 is left as it was.
    EXPECT_EQ(std::string(35, ' '), shown(13, 28, std::string(35, ' '), 11));
}

TEST_F(DialogTest, ViewerOpensOnTheUserAgentOnceItIsDefined) {
    // Accepts the first agent as base without changes; the keys that follow go to the name dialog.
    queue({keyEnter});
    test_host_type("xenon");
    test_host_key(keyEnter);
    ASSERT_EQ(1, user_agent_editor());
    EXPECT_EQ(8, parameterAgent);
    ASSERT_TRUE(screen_at_key_wait(open_viewer));
    EXPECT_EQ("Xenon", shown(2, 41, "Xenon", 11));
    // The MAC of isoflurane, the base agent, which the new agent took over.
    EXPECT_EQ(" 1.15", shown(3, 50, " 1.15", 11));
}

// ---- user agent editor ----------------------------------------------------------------------

TEST_F(DialogTest, EditorOpensOnTheAgentTheViewerLastShowed) {
    // Viewer and editor share parameterAgent: leaving the viewer on 2 makes the editor open with
    // Halothane as its base.
    queue({keyRight, keyEnter});
    agent_parameters_viewer();
    ASSERT_EQ(2, parameterAgent);
    ASSERT_TRUE(screen_at_key_wait(run_user_agent_editor));
    // The base agent is the editor's first row, so it carries the highlight and the figures below
    // are plain.
    EXPECT_EQ("Based on :", shown(2, 30, "Based on :", 14));
    EXPECT_EQ("Halothane", shown(2, 41, "Halothane", 14));
    EXPECT_EQ("MAC", shown(3, 30, "MAC", 11));
    EXPECT_EQ(" 0.75", shown(3, 50, " 0.75", 11));
    EXPECT_EQ("80.40", shown(8, 50, "80.40", 11));
    EXPECT_EQ("Key \x18 \x19 to select parameter",
              shown(10, 30, "Key \x18 \x19 to select parameter", 11));
    EXPECT_EQ("Key \x1b \x1a to change value", shown(11, 30, "Key \x1b \x1a to change value", 11));
    EXPECT_EQ("Key \x11\xd9 to finish", shown(12, 30, "Key \x11\xd9 to finish", 11));
}

struct ValueWrapCase {
    // Row of the editor, from 1 for MAC to 5 for fat / blood; row 0 is the base agent and has no
    // value to step.
    int16_t row;
    float start;
    int16_t delta;
    float expected;
};

TEST_F(DialogTest, ParameterValuesWrapAtTheirLimits) {
    // The lower limit is 0.1 in all rows. The upper one is 15 for MAC and blood / gas, 5 for brain
    // and muscle, and 99.9 for fat. Stepping past one limit lands on the other; the last case is
    // an ordinary step of 0.1 away from both.
    const ValueWrapCase cases[] = {
        {1, 0.1f, -1, 15.0f}, {1, 15.0f, +1, 0.1f}, {2, 0.1f, -1, 15.0f}, {3, 5.0f, +1, 0.1f},
        {4, 0.1f, -1, 5.0f},  {5, 0.1f, -1, 99.9f}, {5, 99.9f, +1, 0.1f}, {5, 50.0f, +1, 50.1f},
    };
    for (const ValueWrapCase& c : cases) {
        // Indexed by row, so entry 0 is a null filler that no case may use.
        float* fields[6] = {nullptr,
                            &workRecord.mac,
                            &workRecord.bloodGas,
                            &workRecord.brainBlood,
                            &workRecord.muscleBlood,
                            &workRecord.fatBlood};
        workRecord = AgentRecord{};
        *fields[c.row] = c.start;
        step_parameter_value(c.row, c.delta);
        EXPECT_NEAR(c.expected, *fields[c.row], 1e-5) << "row " << c.row << " from " << c.start;
    }
}

TEST_F(DialogTest, MacSteppedUpDriftsPastFifteen) {
    // The float sum passes 15 one step early: 14.99 is the last value, then 0.10; 15.00 is
    // reached only by stepping down from 0.10.
    workRecord.mac = 1.15f;
    float last = workRecord.mac;
    int steps = 0;
    // The wrap assigns the limit itself, so an exact comparison with 0.1f finds it. From 1.15 to
    // 15 takes about 1385 steps of 0.01; the bound of 2000 leaves room for that and still ends the
    // loop if the wrap never comes.
    while (workRecord.mac != 0.1f && steps < 2000) {
        // Saved before the step, so after the loop it holds the value from which the wrap was
        // made.
        last = workRecord.mac;
        step_parameter_value(1, +1);
        ++steps;
    }
    char text[16] = {};
    std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(last));
    EXPECT_STREQ("14.99", text);
    // One step down from exactly 0.1 goes to the upper limit, which is stored as 15 without any
    // rounding from sums.
    step_parameter_value(1, -1);
    EXPECT_EQ(15.0f, workRecord.mac);
}

TEST_F(DialogTest, DefiningOnHalothaneKeepsItsUnshownCoefficients) {
    // The editor starts from this agent, Halothane, and copies its whole record before changes are
    // made.
    parameterAgent = 2;
    // MAC up five steps; Up twice from MAC (rows 1, 0, 5) and fat / blood down one.
    queue({keyDown, keyRight, keyRight, keyRight, keyRight, keyRight, keyUp, keyUp, keyLeft,
           keyEnter});
    test_host_type("des");
    test_host_key(keyEnter);
    EXPECT_EQ(1, user_agent_editor());
    EXPECT_STREQ("Des", userAgentName);
    // Compares addresses: entry 8 must point at the name buffer itself, so a later change of the
    // name shows up there as well.
    EXPECT_EQ(userAgentName, agentNames[8]);
    EXPECT_EQ(8, parameterAgent);
    EXPECT_EQ(1, userAgentDefined);
    const AgentRecord& slot = agentTable[7];
    // Five steps of 0.01 from 0.75. Stepped values are float sums and get a tolerance.
    EXPECT_NEAR(0.80, slot.mac, 1e-5);
    EXPECT_NEAR(2.3, slot.bloodGas, 1e-6);
    EXPECT_NEAR(1.78, slot.brainBlood, 1e-6);
    EXPECT_NEAR(2.6, slot.muscleBlood, 1e-6);
    EXPECT_NEAR(80.3, slot.fatBlood, 1e-4);
    // These two coefficients have no row in the editor. They come over from the base agent
    // untouched, so they are compared exactly.
    EXPECT_EQ(2.8f, slot.tissue4Blood);
    EXPECT_EQ(3.1f, slot.tissue5Blood);
    EXPECT_EQ(11, graphics.textColour);
}

TEST_F(DialogTest, DefiningOnEnflurane) {
    parameterAgent = 3;
    // Every shown value changed once.
    queue({keyDown, keyRight, keyDown, keyRight, keyDown, keyRight, keyDown, keyRight, keyDown,
           keyRight, keyEnter});
    test_host_type("e");
    test_host_key(keyEnter);
    EXPECT_EQ(1, user_agent_editor());
    const AgentRecord& slot = agentTable[7];
    EXPECT_NEAR(1.69, slot.mac, 1e-5);
    EXPECT_NEAR(1.91, slot.bloodGas, 1e-5);
    EXPECT_NEAR(1.38, slot.brainBlood, 1e-5);
    EXPECT_NEAR(1.59, slot.muscleBlood, 1e-5);
    // A wider tolerance than for the small values, because a float near 55 is stored more
    // coarsely.
    EXPECT_NEAR(55.4, slot.fatBlood, 1e-4);
    EXPECT_EQ(2.8f, slot.tissue4Blood);
    EXPECT_EQ(2.0f, slot.tissue5Blood);
    EXPECT_STREQ("E", userAgentName);
}

TEST_F(DialogTest, NewBaseAgentDiscardsTheChanges) {
    parameterAgent = 1;
    // The two steps on MAC are followed by Up to the base row and Right to the next agent, which
    // loads that agent's figures over the edited ones.
    queue({keyDown, keyRight, keyRight, keyUp, keyRight, keyEnter}); // MAC edited, then Halothane
    test_host_type("Mix");
    test_host_key(keyEnter);
    EXPECT_EQ(1, user_agent_editor());
    // The stored record must equal Halothane's in all its bytes, the coefficients not shown
    // included.
    EXPECT_EQ(0, std::memcmp(&agentTable[1], &agentTable[7], sizeof(AgentRecord)));
}

struct NameCase {
    const char* what;
    std::vector<uint16_t> keys; // after the editor's Enter
    // False where the entry must leave the user agent undefined, which is also what the editor's
    // return value then says.
    bool defined;
    const char* name;
};

TEST_F(DialogTest, NameEntry) {
    // The first letter is raised and the others are kept as typed. F1 reaches the field as a zero
    // byte and a scan code; the zero is stored and ends the string, so what follows it is not
    // seen. An empty name or a first byte of 128 or more rejects the definition.
    const NameCase cases[] = {
        {"14 typed, all kept",
         {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', keyEnter},
         true,
         "Abcdefghijklmn"},
        {"Esc ends like Enter", {'x', 'e', 'n', 'o', 'n', keyEsc}, true, "Xenon"},
        {"first letter made upper case only", {'z', 'Z', '1', keyEnter}, true, "ZZ1"},
        {"a digit first stays", {'2', 'b', keyEnter}, true, "2b"},
        {"Backspace takes back, not past the start",
         {'a', 'b', keyBackspace, keyBackspace, keyBackspace, 'c', keyEnter},
         true,
         "C"},
        {"an extended key ends the text with its zero byte",
         {'a', 'b', keyF1, 'c', keyEnter},
         true,
         "Ab"},
        {"empty name", {keyEnter}, false, ""},
        {"Esc at once", {keyEsc}, false, ""},
        {"first byte 128 or more", {0x0080, 'b', keyEnter}, false, ""},
    };
    for (const NameCase& c : cases) {
        SetUp();
        // A pushed-back character is read before the ring, so it answers the parameter editor and
        // the queued keys begin with the name.
        console_push_back(13); // the editor's Enter, so the ring's 15 words are all the name's
        queue(c.keys);
        EXPECT_EQ(c.defined ? 1 : 0, user_agent_editor()) << c.what;
        EXPECT_EQ(c.defined ? 1 : 0, userAgentDefined) << c.what;
        EXPECT_EQ(0, keyboard_ring_count()) << c.what;
        if (c.defined) {
            EXPECT_STREQ(c.name, userAgentName) << c.what;
            EXPECT_EQ(userAgentName, agentNames[8]) << c.what;
            EXPECT_EQ(8, parameterAgent) << c.what;
        } else {
            // A rejected name must leave no part of a definition behind: no name, no record, and
            // the base agent still selected.
            EXPECT_STREQ("", agentNames[8]) << c.what;
            EXPECT_EQ(1, parameterAgent) << c.what;
            EXPECT_EQ(0.0f, agentTable[7].mac) << c.what;
        }
    }
}

// The ring holds 15 keys, too few to type 20 characters into the name dialog in one go; the
// field's rule (n + 1 typed and echoed, n kept) is the same for any n, so a short field shows it.
struct FieldCase {
    const char* what;
    std::vector<uint16_t> keys;
    // What ends up in the buffer, at most n characters.
    const char* kept;
    // What the field shows, padded with blanks to its n + 1 cells.
    const char* echoed;
};

TEST_F(DialogTest, TextFieldKeepsOneCharacterLessThanItEchoes) {
    // Here n is 4, so five cells are shown and four characters kept. Typing abcde shows all five
    // and stores abcd; further letters are neither shown nor stored. Backspace after e clears the
    // fifth cell, x takes its place on the screen, and the buffer still gets abcd. At the start of
    // the field Backspace does nothing.
    const FieldCase cases[] = {
        {"n + 1 typed", {'a', 'b', 'c', 'd', 'e', keyEnter}, "abcd", "abcde"},
        {"more typed than echoed", {'a', 'b', 'c', 'd', 'e', 'f', 'g', keyEsc}, "abcd", "abcde"},
        {"n typed", {'a', 'b', 'c', 'd', keyEnter}, "abcd", "abcd "},
        {"Backspace after n + 1",
         {'a', 'b', 'c', 'd', 'e', keyBackspace, 'x', keyEnter},
         "abcd",
         "abcdx"},
        {"Backspace at the start", {keyBackspace, 'q', keyEnter}, "q", "q    "},
    };
    for (const FieldCase& c : cases) {
        SetUp();
        char buffer[8] = "zzzzzzz"; // the field starts empty whatever the buffer held
        queue(c.keys);
        // n, the buffer, then row and column. The buffer has room for the n characters and the
        // terminator.
        read_text_field(4, buffer, 3, 30);
        EXPECT_STREQ(c.kept, buffer) << c.what;
        EXPECT_EQ(c.echoed, shown(3, 30, c.echoed, 14)) << c.what;
        EXPECT_EQ(11, graphics.textColour) << c.what;
        EXPECT_EQ(0, keyboard_ring_count()) << c.what;
    }
}

TEST_F(DialogTest, NameDialogShowsWhatIsTyped) {
    // Accepts the base agent. With the 14 letters that follow the ring is exactly full, and the
    // dialog blocks waiting for a further key with the name still on the screen.
    test_host_key(keyEnter);
    test_host_type("abcdefghijklmn");
    ASSERT_TRUE(screen_at_key_wait(run_user_agent_editor));
    EXPECT_EQ("Enter designer agent name", shown(2, 30, "Enter designer agent name", 11));
    EXPECT_EQ("abcdefghijklmn ", shown(3, 30, "abcdefghijklmn ", 14));
    EXPECT_EQ("Press \x11\xd9 to finish", shown(4, 30, "Press \x11\xd9 to finish", 11));
    // The name box ends on row 5; the editor's taller box under it was closed first.
    EXPECT_EQ(std::string(35, ' '), shown(6, 28, std::string(35, ' '), 11));
}

TEST_F(DialogTest, RedefinitionThatStoresNothingKeepsTheName) {
    test_host_key(keyEnter);
    test_host_type("xenon");
    test_host_key(keyEnter);
    ASSERT_EQ(1, user_agent_editor());
    const AgentRecord first = agentTable[7];

    // Based on the user agent itself, MAC changed, then an empty name.
    queue({keyDown, keyRight, keyEnter, keyEnter});
    // The result says whether a user agent is defined, not whether this call stored one: the first
    // definition still stands, so it is 1.
    EXPECT_EQ(1, user_agent_editor());
    EXPECT_STREQ("Xenon", userAgentName);
    EXPECT_EQ(userAgentName, agentNames[8]);
    // The changed MAC was made in the working copy and must not have reached the table.
    EXPECT_EQ(0, std::memcmp(&first, &agentTable[7], sizeof first));

    // A name whose first byte is 128 or more stores nothing either.
    queue({keyEnter, 0x0082, 'x', keyEnter});
    EXPECT_EQ(1, user_agent_editor());
    EXPECT_STREQ("Xenon", userAgentName);
}

struct EditorLeaveCase {
    const char* what;
    uint16_t key;
    bool helpAsked;
};

TEST_F(DialogTest, EditorLeftWithoutEnterDefinesNothing) {
    const EditorLeaveCase cases[] = {
        {"Esc", keyEsc, false}, {"h", 'h', true}, {"H", 'H', true}, {"F1", keyF1, true}};
    for (const EditorLeaveCase& c : cases) {
        SetUp();
        activeMenuKey = menuKeyAgent;
        // The arrow keys make a choice and a change first, so there is something that could
        // wrongly be stored.
        queue({keyRight, keyDown, keyRight, c.key}); // base Halothane, its MAC changed
        EXPECT_EQ(0, user_agent_editor()) << c.what;
        EXPECT_EQ(2, parameterAgent) << c.what; // the base agent last chosen stays
        // Slot 7 still holds its empty record: the working copy is stored after a name is
        // accepted, and this path never asks for one.
        EXPECT_EQ(0.0f, agentTable[7].mac) << c.what;
        EXPECT_STREQ("", agentNames[8]) << c.what;
        EXPECT_EQ(97, activeMenuKey) << c.what; // the agent menu hands help on itself
        // For the three help keys an 'h' is left on the console; Esc leaves nothing.
        EXPECT_EQ(c.helpAsked, console_key_waiting()) << c.what;
        if (c.helpAsked) {
            EXPECT_EQ('h', console_read_byte()) << c.what;
        }
    }
}

TEST_F(DialogTest, DialogsRestoreTheScreenUnderTheirBoxes) {
    draw_menu_bar();
    const GraphicsState before = graphics;
    // One step there and one back redraws the box twice before it closes.
    queue({keyRight, keyLeft, keyEnter});
    agent_parameters_viewer();
    EXPECT_EQ(0, std::memcmp(before.pages, graphics.pages, sizeof before.pages));
    // Goes through both boxes, the editor and then the name dialog, so each has to give back what
    // it covered. The copy taken before the viewer still serves, as the viewer was just shown to
    // leave the pages unchanged.
    queue({keyDown, keyRight, keyEnter, 'a', keyEnter});
    user_agent_editor();
    EXPECT_EQ(0, std::memcmp(before.pages, graphics.pages, sizeof before.pages));
}

} // namespace
