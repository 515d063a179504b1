// --user-agent: the presets give the very floats that help exercise 8's keys give in the
// editor, the key counts it states are the ones found, a file is read as documented, and bad
// input defines nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/common/user_agent_option.h"
#include "menus/agent_parameters.h"
#include "menus/menus.h"
#include "menus/user_agent_preset.h"
#include "model/agents.h"
#include "tests/support/key_words.h"
#include "tests/support/program_state.h"
#include "tests/support/test_host.h"

namespace {

// One agent of the exercise: the argument that selects it, the name typed for it and the net arrow
// presses, where presses[i] belongs to editor row i + 1.
struct Typed {
    const char* preset;
    const char* name;
    int presses[5]; // Right positive, Left negative, as help exercise 8 lists them
};
const Typed exercise8[] = {
    {"sevoflurane", "Sevoflurane", {90, -75, -87, -90, -188}},
    {"desflurane", "Desflurane", {485, -98, -127, -200, -405}},
};

// The user agent as the editor makes it from Isoflurane with these presses and the name.
AgentRecord typed_into_editor(const Typed& typed) {
    // The editor has to start from the initial program state, not from the agent an earlier pass
    // left in entry 7.
    reset_program_state();
    std::vector<uint16_t>& keys = testHost.keysOnWait; // more than the ring holds
    // Down comes before the arrows of each row, so the first one moves onto row 1. Sevoflurane
    // queues 5 Downs and 530 arrows before the first Enter.
    for (const int presses : typed.presses) {
        keys.push_back(keyDown);
        for (int n = 0; n < (presses < 0 ? -presses : presses); ++n)
            keys.push_back(presses < 0 ? keyLeft : keyRight);
    }
    keys.push_back(keyEnter);
    // Going through unsigned char keeps a character above 127 from being sign-extended into a
    // different key word.
    for (const char* c = typed.name; *c; ++c)
        keys.push_back(static_cast<uint16_t>(static_cast<unsigned char>(*c)));
    keys.push_back(keyEnter);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // a record.
    EXPECT_EQ(1, user_agent_editor());
    // Returned by value, so the caller can reset the program state and still compare.
    return agentTable[7];
}

// Binary mode writes the line ends exactly as given, so the mix of LF and CR LF reaches the reader
// on every platform. The path is returned because the error messages are matched against it.
std::string write_file(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

const char sevofluraneFile[] = "# exercise 8\n"
                               "name sevo test\r\n"
                               "mac 2.05\n"
                               "  blood/gas   0.65\n"
                               "brain/blood 1.7\n"
                               "\n"
                               "muscle/blood 3.10\n"
                               "fat/blood 48.70";

} // namespace

TEST(UserAgentOption, PresetsAreExercise8TypedIntoTheEditor) {
    for (const Typed& typed : exercise8) {
        const AgentRecord editor = typed_into_editor(typed);
        reset_program_state();
        UserAgentDefinition definition;
        ASSERT_TRUE(user_agent_preset(typed.preset, definition));
        // Agent 1 is the starting point of the exercise, so it is loaded before presses are
        // counted.
        load_parameter_agent(1);
        for (int16_t row = 1; row <= 5; ++row) {
            int presses = 0;
            ASSERT_TRUE(user_agent_presses(row, definition.values[row - 1], presses));
            EXPECT_EQ(typed.presses[row - 1], presses) << typed.preset << " row " << row;
        }
        std::string error;
        ASSERT_TRUE(define_user_agent_from_argument(typed.preset, error)) << error;
        // A byte comparison demands identical floats: a value reached by repeated steps may differ
        // in its last bit from the same decimal converted directly.
        EXPECT_EQ(0, std::memcmp(&editor, &agentTable[7], sizeof editor)) << typed.preset;
        // Names are indexed one higher than agentTable: the agent numbered 8 has its record in
        // entry 7.
        EXPECT_STREQ(typed.name, agentNames[8]);
        EXPECT_EQ(8, simulatedAgentCount);
        EXPECT_EQ(8, parameterAgent);
        EXPECT_EQ(1, userAgentDefined);
    }
}

TEST(UserAgentOption, FileGivesTheSameAgentAsThePreset) {
    reset_program_state();
    std::string error;
    // Capitals here also check that the preset is found whatever the case.
    ASSERT_TRUE(define_user_agent_from_argument("SEVOFLURANE", error)) << error;
    const AgentRecord preset = agentTable[7];
    reset_program_state();
    const std::string path = write_file("sevo.agent", sevofluraneFile);
    ASSERT_TRUE(define_user_agent_from_argument(path.c_str(), error)) << error;
    // The records match although the names differ, so the name is not part of the record.
    EXPECT_EQ(0, std::memcmp(&preset, &agentTable[7], sizeof preset));
    EXPECT_STREQ("Sevo test", agentNames[8]); // the first letter a capital, as in the editor
}

TEST(UserAgentOption, BadInputDefinesNothingAndSaysWhereInOneLine) {
    const std::string full = sevofluraneFile;
    struct Case {
        std::string text;
        std::string says;
    };
    // Each expected text starts right after the path: with a line number when one line is at
    // fault, without one when the file as a whole is. The limits are tested closely: the long name
    // has 20 characters, and 15.01 is one hundredth too high.
    const std::vector<Case> cases = {
        {"name X\nmac 2.05\n", ": no blood/gas line"},
        {full + "\nmac 2.10\n", ":9: mac given twice"},
        {"colour blue\n", ":1: unknown setting 'colour'"},
        {"name \n", ":1: the name must have 1 to 19 characters"},
        {"name Twenty characters!!!\n", ":1: the name must have 1 to 19 characters"},
        {"mac 0.05\n", ":1: mac must be a number from 0.10 to 15.00"},
        {"mac 15.01\n", ":1: mac must be a number"},
        {"mac 2.055\n", ":1: mac must be a number"},
        {"mac -2\n", ":1: mac must be a number"},
        {"mac 2,05\n", ":1: mac must be a number"},
        {"mac nan\n", ":1: mac must be a number"},
        {"mac\n", ":1: mac must be a number"},
        {"name Caf\xc3\xa9\n", ":1: only ASCII text is read"},
        {"name A\x1b[2J\n", ":1: a control character"},
        {"name X\nmac 2.05\nblood/gas 0.65\nbrain/blood 1.70\nmuscle/blood 3.10\n"
         "fat/blood 48.75\n",
         ": fat/blood 48.75 is not reached by the editor's steps from Isoflurane"},
        {std::string(5000, '#'), ": not a user agent file (longer than 4096 bytes)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh state makes the 0, 7 and 1 checked below the initial values, so a partial
        // definition would show.
        reset_program_state();
        const std::string path = write_file("bad" + std::to_string(n++) + ".agent", c.text);
        std::string error;
        EXPECT_FALSE(define_user_agent_from_argument(path.c_str(), error)) << c.says;
        EXPECT_NE(std::string::npos, error.find(path + c.says)) << error;
        EXPECT_EQ(std::string::npos, error.find('\n')) << error;
        EXPECT_EQ(0, userAgentDefined) << c.says;
        EXPECT_EQ(7, simulatedAgentCount) << c.says;
        EXPECT_EQ(1, parameterAgent) << c.says;
    }
    std::string error;
    EXPECT_FALSE(define_user_agent_from_argument("/no/such/file", error));
    EXPECT_EQ("cannot read the user agent file /no/such/file: No such file or directory "
              "(or give sevoflurane or desflurane)",
              error);
}
