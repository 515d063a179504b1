/*
 * Decides whether a lesson's claim is true at this moment and puts what was found into words.
 * Level claims look up a displayed series by name and take its value from the shared uptake
 * arrays; readout claims recognise characters in the pixels of page 0, so they test what was
 * really drawn; text claims search the rows of the visible page. Nothing here changes the shared
 * state, so the answer depends on what the program has computed and drawn by then.
 */
#include "hosts/replay/replay_claims.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "display/font.h"
#include "display/graphics.h"
#include "display/pages.h"
#include "hosts/replay/replay_text_view.h"
#include "model/agents.h"
#include "model/uptake.h"

namespace {

std::string lower_case(const std::string& text) {
    std::string lower;
    // tolower is undefined for negative values, which a plain char above 127 may have, hence the
    // cast to unsigned char.
    for (char ch : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower;
}

std::string series_name(const DisplayedEntry& entry) {
    return std::string(agentNames[entry.agent]) + (entry.withN2O ? " + N2O" : "");
}

std::string displayed_names() {
    std::string names;
    for (const DisplayedEntry& entry : displayedAgents.entries)
        if (entry.agent != 0) names += (names.empty() ? "" : ", ") + series_name(entry);
    return names.empty() ? "none" : names;
}

// The match ignores letter case but needs the same N2O setting, so an agent shown both with and
// without N2O is told apart. The pointer leads into displayedAgents itself; nullptr means the
// series is not displayed.
const DisplayedEntry* find_series(const LessonSeries& series) {
    for (const DisplayedEntry& entry : displayedAgents.entries) {
        if (entry.agent == 0 || (entry.withN2O != 0) != series.withN2O) continue;
        if (lower_case(agentNames[entry.agent]) == lower_case(series.agentName)) return &entry;
    }
    return nullptr;
}

const float* organ_values(LessonOrgan organ) {
    switch (organ) {
    case LessonOrgan::inspired:
        return uptake.inspired;
    case LessonOrgan::alveolar:
        return uptake.alveolar;
    case LessonOrgan::arterial:
        return uptake.arterial;
    case LessonOrgan::venous:
        return uptake.venous;
    case LessonOrgan::brain:
        return uptake.brain;
    case LessonOrgan::muscle:
        return uptake.muscle;
    case LessonOrgan::fat:
        break;
    }
    // Fat is returned after the switch so that every path ends in a return.
    return uptake.fat;
}

// The level in multiples of the agent's MAC, as the bars draw it.
bool level_of(LessonOrgan organ, const LessonSeries& series, double& level, std::string& seen) {
    const DisplayedEntry* entry = find_series(series);
    if (!entry) {
        seen = series.agentName + (series.withN2O ? " + N2O" : "") +
               " is not displayed (displayed: " + displayed_names() + ")";
        return false;
    }
    // The arrays hold fractions and mac is in per cent, hence the factor 100: a value of 0.01 with
    // a mac of 2.0 gives 0.5.
    const double value = static_cast<double>(organ_values(organ)[entry_series(*entry)]);
    level = value * 100.0 / static_cast<double>(agentTable[entry_slot(*entry)].mac);
    return true;
}

bool compare_holds(LessonCompare compare, double value, double number) {
    switch (compare) {
    case LessonCompare::equal:
        // The tolerance absorbs binary rounding, as a decimal such as 3.2 has no exact double.
        return std::fabs(value - number) < 1e-9;
    case LessonCompare::less:
        return value < number;
    case LessonCompare::lessOrEqual:
        return value <= number;
    case LessonCompare::greater:
        return value > number;
    case LessonCompare::greaterOrEqual:
        break;
    }
    return value >= number;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The character of the cell (row, column) of page 0 drawn in colour, from the readout's
// characters; its top pixel row is left out, since the header band's edge runs through it.
char readout_character(int row, int column, uint8_t colour) {
    static const char candidates[] = "0123456789.%";
    for (const char* ch = candidates; *ch; ++ch) {
        const uint8_t* glyph = font_glyph(static_cast<uint8_t>(*ch));
        bool same = true;
        for (int y = 1; y < cellHeight && same; ++y)
            for (int x = 0; x < cellWidth && same; ++x) {
                // A pixel of another colour counts as background, so text in a different colour is
                // not recognised.
                const bool ink = graphics.pages[0][row * cellHeight + y][column * cellWidth + x] ==
                                 colour;
                // The highest bit of a glyph byte is the leftmost pixel; the first mismatch ends
                // both loops.
                same = ink == ((glyph[y] & (0x80 >> x)) != 0);
            }
        if (same) return *ch;
    }
    return 0;
}

// The per-cent text written above bar column k (2 Alveolar .. 6 Fat) on the bar page, read
// from its pixels.
std::string readout_text(int k) {
    const uint8_t colour = agentColour[displayedAgents.entries[0].agent];
    std::string text;
    // Column 2 starts at text column 21 and column 6 at 65. Reading stops after the per cent sign
    // or at the first cell that matches no candidate.
    for (int column = 11 * k - 1; column < textColumns; ++column) {
        const char ch = readout_character(2, column, colour);
        if (ch == 0) break;
        text += ch;
        if (ch == '%') break;
    }
    return text;
}

int readout_column(LessonOrgan organ) {
    switch (organ) {
    case LessonOrgan::alveolar:
        return 2;
    case LessonOrgan::venous:
        return 3;
    case LessonOrgan::brain:
        return 4;
    case LessonOrgan::muscle:
        return 5;
    default:
        return 6;
    }
}

} // namespace

bool replay_claim_holds(const LessonClaim& claim, std::string& seen) {
    switch (claim.kind) {
    case LessonClaimKind::level: {
        double level = 0;
        if (!level_of(claim.organ, claim.series, level, seen)) return false;
        seen = fixed(level, claim.decimals + 2) + " MAC";
        // Equality is judged at the precision the claim is written in: 0.4 holds for a level of
        // 0.41, while seen shows 0.410 MAC.
        if (claim.compare == LessonCompare::equal)
            return fixed(level, claim.decimals) == fixed(claim.number, claim.decimals);
        return compare_holds(claim.compare, level, claim.number);
    }
    case LessonClaimKind::levelAgainst: {
        double level = 0, other = 0;
        if (!level_of(claim.organ, claim.series, level, seen)) return false;
        // seen is filled by the first series that is missing, so the second is not looked up after
        // that.
        if (!level_of(claim.otherOrgan, claim.otherSeries, other, seen)) return false;
        seen = fixed(level, 3) + " MAC against " + fixed(other, 3) + " MAC";
        return compare_holds(claim.compare, level, other);
    }
    case LessonClaimKind::readout: {
        if (displayedAgents.displayedCount != 1) {
            seen = "the readouts are written with one series displayed (displayed: " +
                   displayed_names() + ")";
            return false;
        }
        const std::string text = readout_text(readout_column(claim.organ));
        // Without a closing per cent sign, or with nothing before it, there is no complete number
        // to compare.
        if (text.size() < 2 || text.back() != '%') {
            seen = "no readout above the " + std::string(lesson_organ_name(claim.organ)) +
                   " column";
            return false;
        }
        seen = text.substr(0, text.size() - 1) + " %";
        // strtod stops at the per cent sign, so "3.2%" gives 3.2, the rounded figure on the screen
        // and not the model's value.
        const double value = std::strtod(text.c_str(), nullptr);
        return compare_holds(claim.compare, value, claim.number);
    }
    case LessonClaimKind::screenShows:
        break;
    }
    const int page = graphics.visualPage;
    // Each row is searched by itself, so a text that runs over two rows is not found.
    for (int row = 0; row < textRows; ++row)
        if (screen_line(page, row).find(claim.text) != std::string::npos) return true;
    seen = "not on the screen";
    return false;
}
