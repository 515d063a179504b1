// The agent menu: up to three displayed series, each an agent alone or with nitrous oxide, and
// the way into the agent parameters viewer and the user agent editor.
#include "body/body_agents.h"
#include "body/body_choice.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "menus/key_values.h"
#include "menus/lists.h"
#include "menus/menus.h"
#include "menus/popup.h"
#include "model/agents.h"
#include "model/sim_clock.h"
#include "platform/platform.h"

namespace {

constexpr int16_t agentMenuColumn = 8;
constexpr int16_t agentMenuWidth = 28;
constexpr int agentMenuItemCount = 20;
constexpr int16_t userAgentLine = 2 * agentSlots; // the user agent alone; + N2O is the next
constexpr int agentTitleColour = titleColour;
constexpr int agentCompletedColour = highlightColour;
constexpr int agentLineColour = menuTextColour;

// The list is opened over blank texts, so its width is that of the blank text whatever the names.
const char* const blankItem = "                            ";
const char* agentMenuItems[agentMenuItemCount] = {};

// Agent lines 2 to 2n+1, then "View agent parameters", then, before the start only, the editor.
int16_t view_parameters_line() {
    return static_cast<int16_t>(2 * simulatedAgentCount + 2);
}

int16_t agent_menu_last_line() {
    const int16_t viewLine = view_parameters_line();
    return simulationRunning ? viewLine : static_cast<int16_t>(viewLine + 1);
}

// A line is always drawn in full: prefix, text and, on the N2O lines, the suffix.
void draw_agent_menu_line(int16_t line) {
    const int row = line + 1;
    const int column = agentMenuColumn + 2;
    if (line == 1) {
        set_text_colour(agentCompletedColour);
        output_text_at(row, column, " ");
        output_text_at(row, column + 1, agentMenuItems[1]);
        return;
    }
    set_text_colour(agentLineColour);
    if (line >= view_parameters_line()) {
        output_text_at(row, column, "  ");
        output_text_at(row, column + 2, agentMenuItems[line]);
        return;
    }
    output_text_at(row, column, is_agent_displayed(line) ? "\xfb " : "  ");
    output_text_at(row, column + 2, agentMenuItems[line]);
    if (line % 2 == 1) output_text(" + N2O");
}

void* build_agent_list(int16_t last) {
    for (int i = 0; i < agentMenuItemCount; ++i)
        agentMenuItems[i] = blankItem;
    const int16_t count = static_cast<int16_t>(last + 1);
    const int16_t width = static_cast<int16_t>(list_prepare(agentMenuItems, count));
    void* listImage = list_open(agentMenuColumn, count, agentMenuItems, width);

    agentMenuItems[0] = "Select up to 3 agents";
    agentMenuItems[1] = " Selection completed";
    for (int k = 1; k <= simulatedAgentCount; ++k) {
        agentMenuItems[2 * k] = agentNames[k];
        agentMenuItems[2 * k + 1] = agentNames[k];
    }
    const int viewLine = view_parameters_line();
    agentMenuItems[viewLine] = "View agent parameters";
    if (!simulationRunning)
        agentMenuItems[viewLine + 1] =
            simulatedAgentCount == 8 ? "Re-define user agent" : "Define user agent";

    set_text_colour(agentTitleColour);
    output_text_at(1, agentMenuColumn + 4, agentMenuItems[0]);
    for (int16_t line = 1; line <= last; ++line)
        draw_agent_menu_line(line);
    return listImage;
}

} // namespace

uint8_t count_displayed_agents() {
    uint8_t count = 0;
    for (const DisplayedEntry& e : displayedAgents.entries)
        if (e.agent != 0) ++count;
    return count;
}

void compact_displayed_agents() {
    // One pass closes the single gap that one removal leaves.
    for (int i = 1; i <= 2; ++i) {
        DisplayedEntry& before = displayedAgents.entries[i - 1];
        DisplayedEntry& entry = displayedAgents.entries[i];
        if (before.agent == 0) {
            before = entry;
            entry = DisplayedEntry{};
        }
    }
}

int16_t is_agent_displayed(int16_t line) {
    const int agent = line / 2;
    const int withN2O = line % 2;
    for (const DisplayedEntry& e : displayedAgents.entries)
        if (e.agent == agent && e.withN2O == withN2O) return 1;
    return 0;
}

void toggle_displayed_agent(int16_t line) {
    const uint8_t agent = static_cast<uint8_t>(line / 2);
    const uint8_t withN2O = static_cast<uint8_t>(line % 2);
    bool stopped = false;
    bool removed = false;
    for (DisplayedEntry& e : displayedAgents.entries) {
        if (e.agent == agent && e.withN2O == withN2O) {
            e = DisplayedEntry{};
            removed = true;
            stopped = true;
            break;
        }
        if (e.agent == 0) {
            e.agent = agent;
            e.withN2O = withN2O;
            stopped = true;
            break;
        }
    }
    if (!stopped) {
        message_box("Too many agents displayed");
        return;
    }
    displayedAgents.displayedCount = count_displayed_agents();
    if (removed) compact_displayed_agents();
}

void agent_menu() {
    int16_t last = agent_menu_last_line();
    void* listImage = build_agent_list(last);
    void* bar = bar_alloc(agentMenuWidth);
    int16_t start = 0;
    int16_t drawStartBar = 0;

    for (;;) {
        const int16_t line =
            list_select(last, agentMenuColumn, start, agentMenuWidth, bar, drawStartBar);
        if (listEscaped) {
            bar_hide(agentMenuColumn, line, bar);
            if (displayedAgents.displayedCount != 0) break;
            // The menu cannot be left with nothing displayed: back to line 1, help dropped.
            start = 0;
            continue;
        }
        drawStartBar = 0;
        if (line == 1) {
            if (displayedAgents.displayedCount != 0) break;
            message_box("You must select at least one agent");
            start = 1;
            continue;
        }
        const int16_t viewLine = view_parameters_line();
        // In the body model nitrous oxide is the carrier: it has none of its own.
        if (bodyModelChosen && line == 2 * (bodyNitrousSlot + 1) + 1) {
            message_box("Nitrous oxide has no carrier");
            start = line;
            continue;
        }
        if (line < viewLine) {
            toggle_displayed_agent(line);
            bar_hide(agentMenuColumn, line, bar);
            draw_agent_menu_line(line);
            bar_show(agentMenuColumn, line, agentMenuWidth, bar);
            start = line;
            continue;
        }
        list_close(agentMenuColumn, listImage, bar);
        start = line; // the bar comes back on the same line number
        if (line == viewLine) {
            agent_parameters_viewer();
        } else {
            const uint32_t definitions = userAgentDefinitions;
            if (user_agent_editor() != 0) simulatedAgentCount = 8;
            // A user agent just defined: the bar rests on it alone, so Enter shows it.
            if (userAgentDefinitions != definitions) start = userAgentLine;
        }
        last = agent_menu_last_line();
        listImage = build_agent_list(last);
        bar = bar_alloc(agentMenuWidth);
        drawStartBar = 1;
    }

    list_close(agentMenuColumn, listImage, bar);
    draw_agent_line();
    if (helpRequested)
        console_push_back(keyHelp);
    else
        activeMenuKey = noActiveMenu;
}
