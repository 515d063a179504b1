// The inspired readout: the same number of steps shows the same text whether the setting was
// stepped up to it or down to it, for every agent, and the text is the decimal dose rounded half
// up (1 MAC of Isoflurane is 1.15%, read 1.2%).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/agents.h"
#include "model/uptake.h"
#include "shell/keys.h"
#include "shell/main_loop.h"
#include "tests/support/program_state.h"

namespace {

std::string readout(float mac) {
    char text[32] = {};
    inspired_readout_text(mac, text, sizeof text);
    return text;
}

} // namespace

TEST(InspiredReadout, OneDoseReadsOneWayUpOrDown) {
    reset_program_state();
    const float macs[] = {agentTable[0].mac, agentTable[1].mac, agentTable[2].mac,
                          agentTable[3].mac, agentTable[4].mac, agentTable[5].mac,
                          agentTable[6].mac, 2.05f, 6.0f};
    for (const float mac : macs) {
        std::string upwards[51];
        inspiredSetting = 0;
        for (int steps = 0; steps <= 50; ++steps) {
            upwards[steps] = readout(mac);
            inspiredSetting =
                static_cast<float>(static_cast<double>(inspiredSetting) + inspiredStep);
        }
        inspiredSetting = 0.05f;
        for (int steps = 50; steps >= 0; --steps) {
            EXPECT_EQ(upwards[steps], readout(mac)) << "MAC " << mac << ", " << steps << " steps";
            inspiredSetting =
                static_cast<float>(static_cast<double>(inspiredSetting) - inspiredStep);
            if (inspiredSetting < 0) inspiredSetting = 0;
        }
    }
    struct Case {
        float setting, mac;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, 1.15f, "0.0% "},        {0.00999999942f, 1.15f, "1.2% "},
        {0.0100000007f, 1.15f, "1.2% "}, {0.001f, 0.75f, "0.1% "},   // 0.075% half up
        {0.05f, 9.2f, "46.0% "},      {0.051f, 9.2f, "46.9% "},       // one press past 0.05
        {0.011f, 1.15f, "1.3% "},     {0.03f, 1.15f, "3.5% "},
    };
    for (const Case& c : cases) {
        inspiredSetting = c.setting;
        EXPECT_EQ(c.text, readout(c.mac)) << c.setting << " x " << c.mac;
    }
}
