#include "display/body_line.h"

#include <cstdio>

#include "body/body_agents.h"
#include "body/body_model.h"
#include "body/body_patient.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "model/agents.h"

void draw_body_system_line() {
    // The liquid used of the first displayed agent that a vaporiser gives.
    char used[40] = {};
    for (const DisplayedEntry& entry : displayedAgents.entries) {
        if (entry.agent == 0) break;
        const int slot = entry_slot(entry);
        if (bodyAgents[slot].vapourPerLiquid <= 0) continue;
        std::snprintf(used, sizeof used, ", %s used %.1f ml", agentNames[slot + 1],
                      bodyModel.agentUsedMl[slot]);
        break;
    }
    char line[64] = {};
    std::snprintf(line, sizeof line, "%s %.2f l/min%s",
                  breathingSystem.kind == bodyCircle ? "Circle" : "Non-rebreathing",
                  breathingSystem.freshGasFlow, used);
    // Padded to one length, so that a shorter line covers a longer one.
    char text[64] = {};
    std::snprintf(text, sizeof text, "%-58.58s", line);
    const int drawingPage = graphics.activePage;
    set_active_page(1);
    set_text_colour(labelColour);
    output_text_at(4, 1, text);
    set_active_page(drawingPage);
}
