/*
 * Reads replay script lines into commands, and reads text back from the pixels of a drawn page.
 * parse_replay_line splits a line, then a chain of name tests checks the arguments and fills one
 * ReplayCommand, with key names resolved through namedKeys. On the other side, screen_line and
 * colours_line walk the cells of a row and call decode_cell, which looks the pixel pattern up in
 * glyph_map, a table made from the font on first use and kept afterwards. The script and page
 * halves share no state.
 */
#include "hosts/replay/replay_support.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "display/font.h"
#include "display/graphics.h"
#include "platform/keymap.h"

// ---- key names ------------------------------------------------------------------------------

namespace {

// A key's name in scripts and its 16-bit key word. The name must be in lower case, since the
// lookup folds only the script's spelling.
struct NamedKey {
    const char* name;
    uint16_t word;
};

constexpr NamedKey namedKeys[] = {
    {"up", keyWordUp},
    {"down", keyWordDown},
    {"left", keyWordLeft},
    {"right", keyWordRight},
    {"enter", keyWordEnter},
    {"esc", keyWordEsc},
    {"backspace", keyWordBackspace},
    {"tab", keyWordTab},
    {"space", keyWordSpace},
    {"f1", function_key_word(1)},
    {"f2", function_key_word(2)},
    {"f3", function_key_word(3)},
    {"f4", function_key_word(4)},
    {"f5", function_key_word(5)},
    {"f6", function_key_word(6)},
    {"f7", function_key_word(7)},
    {"f8", function_key_word(8)},
    {"f9", function_key_word(9)},
    {"f10", function_key_word(10)},
    {"f11", function_key_word(11)},
    {"f12", function_key_word(12)},
    {"home", keyWordHome},
    {"end", keyWordEnd},
    {"pgup", keyWordPageUp},
    {"pgdn", keyWordPageDown},
    {"ins", keyWordInsert},
    {"del", keyWordDelete},
};

} // namespace

bool replay_key_word_for_char(char ch, uint16_t& word) {
    const unsigned code = static_cast<unsigned char>(ch);
    // Space to tilde pass. A control character or a byte above 0x7E is refused, and word keeps its
    // value.
    if (code < 0x20 || code > 0x7E) return false;
    word = bios_word_of_character(static_cast<uint8_t>(code));
    return true;
}

bool replay_key_word_for_name(const std::string& name, uint16_t& word) {
    // A one-character name is that character itself with its case kept, so A and a are looked up
    // separately. A blank is refused here; it goes by the name space.
    if (name.size() == 1) return name[0] != ' ' && replay_key_word_for_char(name[0], word);
    // Longer names ignore case, so PgUp becomes pgup. An empty name also gets this far and matches
    // nothing.
    std::string lower;
    for (char ch : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const NamedKey& key : namedKeys) {
        if (lower == key.name) {
            word = key.word;
            return true;
        }
    }
    return false;
}

// ---- script lines ---------------------------------------------------------------------------

namespace {

// A run of white space counts as one separator and is lost, which is why type takes its text from
// the line and not from these words.
std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size()) break;
        const size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A decimal number, or with allowHex a 0x-prefixed hexadecimal one, within 0..highest.
bool parse_number(const std::string& text, bool allowHex, int64_t highest, int64_t& value) {
    int base = 10;
    size_t start = 0;
    if (allowHex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    }
    // Without this test an empty text would pass as 0.
    if (start >= text.size()) return false;
    int64_t result = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const char ch = text[i];
        int digit = 0;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (base == 16 && ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else
            return false;
        // result is at most highest before each step, so with the largest limit used, 2^40, the
        // next product still fits in 64 bits. 65536 against a limit of 65535 reaches 6553 and
        // fails on its last digit.
        result = result * base + digit;
        if (result > highest) return false;
    }
    value = result;
    return true;
}

bool parse_page(const std::string& text, int& page) {
    // On failure page is left unchanged. visual gives the marker replayVisualPage, which is -1 and
    // must be turned into a real page number before it can index a page.
    if (text == "0")
        page = 0;
    else if (text == "1")
        page = 1;
    else if (text == "visual")
        page = replayVisualPage;
    else
        return false;
    return true;
}

// "H:MM:SS" with one to three digits of hours (up to 255, where the readout wraps).
bool parse_clock(const std::string& text, int32_t& seconds) {
    const size_t first = text.find(':');
    if (first == std::string::npos || first == 0 || first > 3) return false;
    if (text.size() != first + 6 || text[first + 3] != ':') return false;
    int64_t hours = 0, minutes = 0, secs = 0;
    if (!parse_number(text.substr(0, first), false, 255, hours)) return false;
    if (!parse_number(text.substr(first + 1, 2), false, 59, minutes)) return false;
    if (!parse_number(text.substr(first + 4, 2), false, 59, secs)) return false;
    // 12:34:56 gives 43200 + 2040 + 56 = 45296. The largest readout, 255:59:59, gives 921599.
    seconds = static_cast<int32_t>(hours * 3600 + minutes * 60 + secs);
    return true;
}

bool is_comment(const std::string& word) {
    return !word.empty() && word[0] == '#';
}

} // namespace

ReplayParse parse_replay_line(const std::string& line, int lineNumber, ReplayCommand& command,
                              std::string& error) {
    // Fields go back to their defaults, so an option left out, such as COUNT, reads as its
    // default.
    command = ReplayCommand{};
    command.lineNumber = lineNumber;
    std::vector<std::string> words = split_words(line);
    if (words.empty() || is_comment(words[0])) return ReplayParse::blank;
    const std::string name = words[0];

    // Handled before the words are gathered as arguments, because splitting would lose the spacing
    // of the text and a '#' would cut it short.
    if (name == "type") {
        // Everything after the one space that follows the command is typed, '#' included.
        const size_t at = line.find("type");
        const size_t textStart = at + 5;
        // The size test comes before line[at + 4], and a line with nothing after the space is
        // refused.
        if (textStart > line.size() || line[at + 4] != ' ' || textStart == line.size()) {
            error = "type: no text to type";
            return ReplayParse::error;
        }
        command.kind = ReplayCommandKind::type;
        command.text = line.substr(textStart);
        for (char ch : command.text) {
            uint16_t word = 0;
            if (!replay_key_word_for_char(ch, word)) {
                error = "type: only printable ASCII characters can be typed";
                return ReplayParse::error;
            }
        }
        return ReplayParse::command;
    }

    // The arguments: the words up to a comment; the key name of `key` is always an argument.
    std::vector<std::string> args;
    for (size_t i = 1; i < words.size(); ++i) {
        const bool keyName = name == "key" && i == 1;
        if (!keyName && is_comment(words[i])) break;
        args.push_back(words[i]);
    }
    // Puts the command's name before the message and returns the error result, so a failing branch
    // is one return statement. By then command may be partly filled.
    auto fail = [&](const std::string& message) {
        error = name + ": " + message;
        return ReplayParse::error;
    };
    auto want_args = [&](size_t lowest, size_t highest) {
        return args.size() >= lowest && args.size() <= highest;
    };

    int64_t number = 0;
    if (name == "key") {
        command.kind = ReplayCommandKind::key;
        if (!want_args(1, 2)) return fail("expects NAME [COUNT]");
        if (!replay_key_word_for_name(args[0], command.keyWord))
            return fail("unknown key name '" + args[0] + "'");
        if (args.size() == 2) {
            // parse_number admits 0, so the lower limit is tested apart, and only after parsing
            // has succeeded.
            if (!parse_number(args[1], false, 1000000, number) || number < 1)
                return fail("COUNT must be a whole number from 1 to 1000000");
            command.keyCount = static_cast<int>(number);
        }
    } else if (name == "wait") {
        command.kind = ReplayCommandKind::wait;
        if (!want_args(1, 1)) return fail("expects MS");
        if (!parse_number(args[0], false, int64_t{1} << 40, number))
            return fail("MS must be a whole number of milliseconds");
        command.waitMs = number;
    } else if (name == "wait-clock") {
        command.kind = ReplayCommandKind::waitClock;
        // The || stops at a wrong count, so args[0] is read only when it exists. Both mistakes
        // share one message.
        if (!want_args(1, 1) || !parse_clock(args[0], command.clockSeconds))
            return fail("expects HH:MM:SS (hours 0 to 255)");
    } else if (name == "shot") {
        command.kind = ReplayCommandKind::shot;
        if (!want_args(2, 2)) return fail("expects PAGE FILE");
        if (!parse_page(args[0], command.page)) return fail("PAGE must be 0, 1 or visual");
        command.text = args[1];
    } else if (name == "csv") {
        command.kind = ReplayCommandKind::csv;
        if (!want_args(1, 1)) return fail("expects FILE");
        command.text = args[0];
    } else if (name == "screen" || name == "colours") {
        command.kind = name == "screen" ? ReplayCommandKind::screen : ReplayCommandKind::colours;
        if (!want_args(1, 1)) return fail("expects PAGE");
        if (!parse_page(args[0], command.page)) return fail("PAGE must be 0, 1 or visual");
    } else if (name == "state") {
        command.kind = ReplayCommandKind::state;
        if (!want_args(0, 0)) return fail("takes no arguments");
    } else if (name == "machine") {
        command.kind = ReplayCommandKind::machine;
        // Also true for "machine # note", where the only words after the command are a comment.
        if (args.empty()) return fail("expects KEY=VALUE ...");
        for (const std::string& arg : args) {
            const size_t eq = arg.find('=');
            const std::string key = eq == std::string::npos ? arg : arg.substr(0, eq);
            const std::string value = eq == std::string::npos ? "" : arg.substr(eq + 1);
            if (key == "model") {
                if (!parse_number(value, true, 0xFF, number))
                    return fail("model must be a byte, e.g. model=0xFE");
                command.setsModel = true;
                command.modelByte = static_cast<uint8_t>(number);
            } else if (key == "coprocessor") {
                if (value != "0" && value != "1") return fail("coprocessor must be 0 or 1");
                // The flag tells coprocessor=0 from a setting not given at all, as both leave
                // coprocessor false.
                command.setsCoprocessor = true;
                command.coprocessor = value == "1";
            } else if (key == "speedcount") {
                if (!parse_number(value, false, 65535, number))
                    return fail("speedcount must be a number from 0 to 65535");
                command.setsSpeedCount = true;
                command.speedCount = static_cast<uint16_t>(number);
            } else {
                return fail("unknown setting '" + arg + "' (model, coprocessor, speedcount)");
            }
        }
    } else if (name == "fail-alloc") {
        command.kind = ReplayCommandKind::failAlloc;
        if (!want_args(1, 1) || !parse_number(args[0], false, 1000000000, number) || number < 1)
            return fail("expects N, the allocation from now on that fails (1 = the next one)");
        command.failNth = static_cast<int>(number);
    } else {
        error = "unknown command '" + name + "'";
        return ReplayParse::error;
    }
    return ReplayParse::command;
}

// ---- decoding a page ------------------------------------------------------------------------

namespace {

// The pixels of one glyph, a byte for each row, packed into two integers so that shapes can be
// compared and hashed cheaply.
struct GlyphKey {
    uint64_t low = 0;  // rows 0..7
    uint64_t high = 0; // rows 8..13
    bool operator==(const GlyphKey& other) const { return low == other.low && high == other.high; }
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& key) const {
        // Different keys may share a hash. operator== then decides, so the mixing affects speed
        // and not the result.
        return static_cast<size_t>(key.low * 0x9E3779B97F4A7C15ull ^ key.high);
    }
};

GlyphKey key_of_rows(const uint8_t* rows) {
    GlyphKey key;
    // Each step moves the earlier rows up one byte: rows 0x18 and 0x3C give 0x183C, and after
    // eight rows row 0 is the top byte.
    for (int r = 0; r < 8; ++r)
        key.low = (key.low << 8) | rows[r];
    // high has room for eight rows, so no row is lost as long as cellHeight is at most 16.
    for (int r = 8; r < cellHeight; ++r)
        key.high = (key.high << 8) | rows[r];
    return key;
}

// Row patterns to the lowest code that draws them; blanks are left out, since a cell of two
// colours always sets some pixel.
const std::unordered_map<GlyphKey, uint8_t, GlyphKeyHash>& glyph_map() {
    // The lambda runs on the first call only. Later calls return the same map, so a change to the
    // font after that would not be seen.
    static const std::unordered_map<GlyphKey, uint8_t, GlyphKeyHash> map = [] {
        std::unordered_map<GlyphKey, uint8_t, GlyphKeyHash> built;
        for (int code = 0; code < 256; ++code) {
            const GlyphKey key = key_of_rows(font_glyph(static_cast<uint8_t>(code)));
            if (key.low == 0 && key.high == 0) continue;
            // emplace leaves an existing entry alone and the codes rise, so of two codes with the
            // same shape the lower one stays.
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
    // A solid block looks the same as a space on that colour, so both come out as blank, with
    // foreground holding the colour that fills the cell.
    if (distinct == 1) {
        cell.kind = CellKind::blank;
        cell.foreground = static_cast<uint8_t>(colours[0]);
        return cell;
    }
    cell.kind = CellKind::unknown;
    // A character has one glyph colour and one background, so three or more colours cannot be read
    // as text.
    if (distinct != 2) return cell;

    const int a = colours[0];
    const int b = colours[1];
    uint8_t rowsOfA[cellHeight] = {};
    uint8_t rowsOfB[cellHeight] = {};
    for (int y = 0; y < cellHeight; ++y) {
        uint8_t bits = 0;
        // The leftmost pixel is the highest bit: x = 0 sets 0x80 and x = 7 sets 0x01. The font's
        // rows must use the same order to match.
        for (int x = 0; x < cellWidth; ++x)
            if (graphics.pages[page][y0 + y][x0 + x] == a) bits |= static_cast<uint8_t>(0x80 >> x);
        rowsOfA[y] = bits;
        // With two colours, what is not a is b: 0x3C for a means 0xC3 for b. The cast drops the
        // upper bits that ~ sets after promotion to int.
        rowsOfB[y] = static_cast<uint8_t>(~bits);
    }
    uint8_t codeA = 0, codeB = 0;
    const bool glyphInA = find_glyph(rowsOfA, codeA); // drawn in a over b
    const bool glyphInB = find_glyph(rowsOfB, codeB); // drawn in b over a
    // Already right when only one reading matches: if that is b's, false picks it.
    bool chooseA = glyphInA;
    // Both readings match when the font holds a shape and its inverse. With 40 pixels in a and 72
    // in b, b is the background and a draws the glyph.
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

// The first byte tells the length and each later byte carries six bits: 0xE9 becomes C3 A9, and
// 0x2588 becomes E2 96 88.
void append_utf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string screen_line(int page, int row) {
    std::string line;
    // A cell adds exactly one character, so columns stay aligned, but that character may take
    // several bytes. The string's size is therefore not the column count.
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
    // One byte for each cell, in step with screen_line. Here '?' stands only for an unknown cell,
    // which tells it from a question mark drawn on the page. A blank cell shows '.' and not its
    // colour.
    for (int column = 0; column < textColumns; ++column) {
        const DecodedCell cell = decode_cell(page, row, column);
        if (cell.kind == CellKind::glyph)
            line += hexDigits[cell.foreground & 15];
        else
            line += cell.kind == CellKind::blank ? '.' : '?';
    }
    return line;
}

// ---- numbers of the state line ----------------------------------------------------------------

void append_json_number(std::string& out, double value) {
    // NaN and infinity are caught before formatting because snprintf would write them as bare
    // words, which JSON does not allow.
    if (std::isnan(value)) {
        out += "\"nan\"";
    } else if (std::isinf(value)) {
        out += value > 0 ? "\"inf\"" : "\"-inf\"";
    } else {
        char text[40];
        std::snprintf(text, sizeof text, "%.9g", value);
        out += text;
    }
}
