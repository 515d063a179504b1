// The replay driver's pure pieces: script lines, key names, the text view decoded from a page's
// pixels and the number format of the state line. Kept apart from the host so that the unit
// tests can build them.
#pragma once

#include <cstdint>
#include <string>

// ---- key names ------------------------------------------------------------------------------
// The BIOS word of one printable character (0x21..0x7E, and the space), with the scan code of
// its key on a US keyboard; false for anything else.
bool replay_key_word_for_char(char ch, uint16_t& word);
// A key name of a script: one printable character, or up down left right enter esc backspace
// tab space f1..f12 home end pgup pgdn ins del (any case).
bool replay_key_word_for_name(const std::string& name, uint16_t& word);

// ---- script lines ---------------------------------------------------------------------------
enum class ReplayCommandKind {
    key,
    type,
    wait,
    waitClock,
    shot,
    csv,
    screen,
    colours,
    state,
    machine,
    failAlloc,
};

constexpr int replayVisualPage = -1; // the page the monitor shows

struct ReplayCommand {
    int lineNumber = 0;
    ReplayCommandKind kind = ReplayCommandKind::state;
    uint16_t keyWord = 0;
    int keyCount = 1;
    std::string text; // type: the characters; shot, csv: the file name
    int64_t waitMs = 0;
    int32_t clockSeconds = 0; // wait-clock: the readout as seconds, hours up to 255
    int page = 0;             // 0, 1 or replayVisualPage
    bool setsModel = false;   // machine
    uint8_t modelByte = 0;
    bool setsCoprocessor = false;
    bool coprocessor = false;
    bool setsSpeedCount = false;
    uint16_t speedCount = 0;
    int failNth = 0; // fail-alloc
};

enum class ReplayParse { blank, command, error };

// One line of a script. '#' at the start of a line, or at the start of a word after the
// command's arguments, begins a comment; the text of `type` and the key name of `key` are
// taken literally, so `key #` and `type a#b` type a '#'.
ReplayParse parse_replay_line(const std::string& line, int lineNumber, ReplayCommand& command,
                              std::string& error);

// ---- decoding a page ------------------------------------------------------------------------
enum class CellKind { blank, glyph, unknown };

struct DecodedCell {
    CellKind kind = CellKind::blank;
    uint8_t code = ' ';
    uint8_t foreground = 0; // the glyph's colour
};

// Cell (row, column), both from 0, of page 0 or 1, compared with the font: one colour is a
// blank; exactly two colours forming a glyph in either colour over the other is that glyph.
DecodedCell decode_cell(int page, int row, int column);
// One line of the `screen` view: 80 characters in UTF-8, '?' for a cell that is no glyph.
std::string screen_line(int page, int row);
// One line of the `colours` view: the foreground colour as a hex digit, '.' blank, '?' no glyph.
std::string colours_line(int page, int row);
void append_utf8(std::string& out, uint32_t codePoint);

// ---- numbers of the state line ----------------------------------------------------------------
// Nine significant digits ("%.9g"); values that JSON has no number for become strings.
void append_json_number(std::string& out, double value);
