// docs/model.md against the program: its agent table and its time constants of the default
// patient must be what the program holds and computes, to the digits the page shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/agents.h"
#include "model/patient.h"
#include "tests/support/program_state.h"
#include "tests/support/source_file.h"

namespace {

std::string model_doc() {
    return source_file("docs/model.md");
}

// The cells of the table row that begins with "| NAME |" below the heading line `header`.
std::vector<std::string> table_row(const std::string& doc, const std::string& header,
                                   const std::string& name) {
    const size_t table = doc.find(header);
    if (table == std::string::npos) return {};
    const size_t row = doc.find("\n| " + name + " |", table);
    if (row == std::string::npos) return {};
    const size_t end = doc.find('\n', row + 1);
    const std::string line = doc.substr(row + 3, end - row - 3);
    std::vector<std::string> cells;
    size_t start = 0;
    while (start < line.size()) {
        size_t bar = line.find('|', start);
        if (bar == std::string::npos) bar = line.size();
        std::string cell = line.substr(start, bar - start);
        while (!cell.empty() && cell.front() == ' ')
            cell.erase(cell.begin());
        while (!cell.empty() && cell.back() == ' ')
            cell.pop_back();
        if (!cell.empty()) cells.push_back(cell);
        start = bar + 1;
    }
    return cells;
}

// The value written with as many decimals as the page's cell has.
std::string as_written(double value, const std::string& cell) {
    const size_t point = cell.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(cell.size() - point - 1);
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

TEST(ModelDoc, AgentTableAndTimeConstantsAreTheProgramsOwn) {
    const std::string doc = model_doc();
    ASSERT_FALSE(doc.empty());
    reset_program_state();
    apply_size_factor();
    compute_time_constants();
    for (int slot = 0; slot < 7; ++slot) {
        const std::string name = agentNames[slot + 1];
        SCOPED_TRACE(name);
        const AgentRecord& agent = agentTable[slot];
        const double constants[] = {agent.mac,        agent.bloodGas,     agent.brainBlood,
                                    agent.muscleBlood, agent.fatBlood,    agent.tissue4Blood,
                                    agent.tissue5Blood};
        const std::vector<std::string> cells =
            table_row(doc, "| Agent | MAC % | blood/gas |", name);
        ASSERT_EQ(8u, cells.size());
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(as_written(constants[i], cells[i + 1]), cells[i + 1]) << "column " << i;

        const std::vector<std::string> taus =
            table_row(doc, "| Agent | brain | muscle | fat | tissue 4 | tissue 5 |", name);
        ASSERT_EQ(6u, taus.size());
        for (int k = 0; k < tissueCount; ++k)
            EXPECT_EQ(as_written(patient.timeConstant[k][slot], taus[k + 1]), taus[k + 1])
                << "tissue " << k;
    }
}

} // namespace
