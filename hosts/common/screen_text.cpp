/*
 * Recovers text from the pixels of a page. decode_cell counts the colours in a cell, packs a
 * two-colour pattern into row bytes and looks them up in a map built from the font; the two line
 * functions call it for each column and differ only in what they print. Only that map is kept
 * between calls, so each call decodes the pixels as they are at that moment.
 */
#include "hosts/common/screen_text.h"

#include <unordered_map>

#include "display/font.h"
#include "display/graphics.h"

namespace {

// A cell's pattern is one byte a row, too many for one 64-bit word. The key holds the whole
// pattern, so two patterns with the same hash are still told apart.
struct GlyphKey {
    uint64_t low = 0;  // rows 0..7
    uint64_t high = 0; // rows 8..13
    bool operator==(const GlyphKey& other) const { return low == other.low && high == other.high; }
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& key) const {
        return static_cast<size_t>(key.low * 0x9E3779B97F4A7C15ull ^ key.high);
    }
};

GlyphKey key_of_rows(const uint8_t* rows) {
    GlyphKey key;
    for (int r = 0; r < 8; ++r)
        key.low = (key.low << 8) | rows[r];
    for (int r = 8; r < cellHeight; ++r)
        key.high = (key.high << 8) | rows[r];
    return key;
}

// Row patterns to the lowest code that draws them; blanks are left out, since a cell of two
// colours always sets some pixel.
const std::unordered_map<GlyphKey, uint8_t, GlyphKeyHash>& glyph_map() {
    // Built on the first call and only read afterwards.
    static const std::unordered_map<GlyphKey, uint8_t, GlyphKeyHash> map = [] {
        std::unordered_map<GlyphKey, uint8_t, GlyphKeyHash> built;
        for (int code = 0; code < 256; ++code) {
            const GlyphKey key = key_of_rows(font_glyph(static_cast<uint8_t>(code)));
            if (key.low == 0 && key.high == 0) continue;
            // emplace leaves an existing key alone, so with codes taken in rising order the lowest
            // one stays.
            built.emplace(key, static_cast<uint8_t>(code));
        }
        return built;
    }();
    return map;
}

bool find_glyph(const uint8_t* rows, uint8_t& code) {
    const auto& map = glyph_map();
    const auto found = map.find(key_of_rows(rows));
    if (found == map.end()) return false;
    code = found->second;
    return true;
}

} // namespace

DecodedCell decode_cell(int page, int row, int column) {
    DecodedCell cell;
    int pixelCount[16] = {};
    const int x0 = column * cellWidth;
    const int y0 = row * cellHeight;
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x)
            ++pixelCount[graphics.pages[page][y0 + y][x0 + x] & 15];
    int colours[16] = {};
    int distinct = 0;
    for (int c = 0; c < 16; ++c)
        if (pixelCount[c] > 0) colours[distinct++] = c;
    if (distinct == 1) {
        cell.kind = CellKind::blank;
        cell.foreground = static_cast<uint8_t>(colours[0]);
        return cell;
    }
    cell.kind = CellKind::unknown;
    if (distinct != 2) return cell;

    // colours was filled in rising order, so a is the lower colour number; this says nothing yet
    // about which one is the background.
    const int a = colours[0];
    const int b = colours[1];
    uint8_t rowsOfA[cellHeight] = {};
    uint8_t rowsOfB[cellHeight] = {};
    for (int y = 0; y < cellHeight; ++y) {
        uint8_t bits = 0;
        for (int x = 0; x < cellWidth; ++x)
            if (graphics.pages[page][y0 + y][x0 + x] == a) bits |= static_cast<uint8_t>(0x80 >> x);
        rowsOfA[y] = bits;
        // The row as seen with b as the drawing colour: bits 0x18 for a give 0xE7 for b.
        rowsOfB[y] = static_cast<uint8_t>(~bits);
    }
    uint8_t codeA = 0, codeB = 0;
    const bool glyphInA = find_glyph(rowsOfA, codeA); // drawn in a over b
    const bool glyphInB = find_glyph(rowsOfB, codeB); // drawn in b over a
    // When just one reading is a glyph, this already settles it. Both can match when the font
    // holds a pattern and its inverse: with 40 pixels of a and 72 of b, b is taken as background
    // and a as the glyph's colour.
    bool chooseA = glyphInA;
    if (glyphInA && glyphInB) {
        // The background is the colour that covers more of the cell; on a tie the lower code.
        if (pixelCount[b] != pixelCount[a])
            chooseA = pixelCount[b] > pixelCount[a];
        else
            chooseA = codeA <= codeB;
    } else if (!glyphInA && !glyphInB) {
        return cell;
    }
    cell.kind = CellKind::glyph;
    cell.code = chooseA ? codeA : codeB;
    cell.foreground = static_cast<uint8_t>(chooseA ? a : b);
    return cell;
}

std::string screen_line(int page, int row) {
    std::string line;
    for (int column = 0; column < textColumns; ++column) {
        const DecodedCell cell = decode_cell(page, row, column);
        if (cell.kind == CellKind::glyph)
            append_utf8(line, cp437_to_unicode(cell.code));
        else
            line += cell.kind == CellKind::blank ? ' ' : '?';
    }
    return line;
}

std::string colours_line(int page, int row) {
    static const char hexDigits[] = "0123456789abcdef";
    std::string line;
    for (int column = 0; column < textColumns; ++column) {
        const DecodedCell cell = decode_cell(page, row, column);
        if (cell.kind == CellKind::glyph)
            line += hexDigits[cell.foreground & 15];
        else
            line += cell.kind == CellKind::blank ? '.' : '?';
    }
    return line;
}
