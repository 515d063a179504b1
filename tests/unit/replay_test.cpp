// The replay driver's pure pieces: key names, script lines, the text view decoded from pixels
// and the number format of the state line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "display/font.h"
#include "display/graphics.h"
#include "platform/printable_text.h"
#include "hosts/replay/replay_script.h"
#include "hosts/replay/replay_state.h"
#include "hosts/replay/replay_text_view.h"

namespace {

// ---- key names ------------------------------------------------------------------------------

TEST(ReplayKeys, NamesGiveThePcWords) {
    // The high byte is the key's scan code and the low byte its character: "a" is scan code 0x1E
    // with 0x61, and "A" keeps 0x1E but carries 0x41. Keys without a character, such as the arrows
    // and function keys, have a low byte of 0. Case matters for a single letter, since it picks
    // the character, but not for a word: "F1" and "f1" give the same word.
    const struct {
        const char* name;
        uint16_t word;
    } cases[] = {
        {"a", 0x1E61},     {"A", 0x1E41},         {"z", 0x2C7A},    {"2", 0x0332},
        {"0", 0x0B30},     {"+", 0x0D2B},         {"=", 0x0D3D},    {"!", 0x0221},
        {"?", 0x353F},     {"#", 0x0423},         {"~", 0x297E},    {"|", 0x2B7C},
        {"\"", 0x2822},    {"<", 0x333C},         {"_", 0x0C5F},    {"esc", 0x011B},
        {"enter", 0x1C0D}, {"backspace", 0x0E08}, {"tab", 0x0F09},  {"space", 0x3920},
        {"up", 0x4800},    {"down", 0x5000},      {"left", 0x4B00}, {"right", 0x4D00},
        {"f1", 0x3B00},    {"f10", 0x4400},       {"f11", 0x8500},  {"f12", 0x8600},
        {"home", 0x4700},  {"end", 0x4F00},       {"pgup", 0x4900}, {"pgdn", 0x5100},
        {"ins", 0x5200},   {"del", 0x5300},       {"F1", 0x3B00},   {"Enter", 0x1C0D},
    };
    for (const auto& c : cases) {
        // Starts at 0, which no row expects, so a word left from the row before cannot pass for
        // this one.
        uint16_t word = 0;
        EXPECT_TRUE(key_word_for_name(c.name, word)) << c.name;
        EXPECT_EQ(word, c.word) << c.name;
    }
}

TEST(ReplayKeys, EveryPrintableCharacterHasAScanCode) {
    // 0x20 to 0x7E is the printable ASCII range, space and tilde included.
    for (int ch = 0x20; ch <= 0x7E; ++ch) {
        uint16_t word = 0;
        ASSERT_TRUE(key_word_for_char(static_cast<char>(ch), word)) << ch;
        EXPECT_EQ(word & 0xFF, ch);
        EXPECT_NE(word >> 8, 0) << ch;
    }
    // A shifted character travels with the scan code of its key.
    for (const char* pair : {"aA", "1!", "2@", "9(", "-_", "=+", "[{", ";:", "'\"", "/?", "`~"}) {
        // The return values go unchecked here: two failed lookups would both leave 0 and compare
        // equal. The loop above stops the test first if a printable character has no word.
        uint16_t lower = 0, upper = 0;
        key_word_for_char(pair[0], lower);
        key_word_for_char(pair[1], upper);
        EXPECT_EQ(lower >> 8, upper >> 8) << pair;
    }
}

TEST(ReplayKeys, UnknownNamesAreRefused) {
    // "f0" and "f13" lie just outside f1 to f12. "escape" and "pageup" are refused because the
    // accepted spellings are "esc" and "pgup", and a bare space has to be written "space".
    for (const char* name : {"", " ", "f0", "f13", "enterx", "escape", "pageup", "\t", "\x7f"}) {
        uint16_t word = 0x1234;
        EXPECT_FALSE(key_word_for_name(name, word)) << '"' << name << '"';
    }
}

// ---- script lines ---------------------------------------------------------------------------

TEST(ReplayScript, LinesParse) {
    // One command is reused for the whole test, so a field left over from an earlier line would
    // show in a later check.
    ReplayCommand command;
    std::string error;
    // The 7 is the script's line number, which the parser copies into the command.
    const auto parse = [&](const char* line) { return parse_replay_line(line, 7, command, error); };

    EXPECT_EQ(parse(""), ReplayParse::blank);
    EXPECT_EQ(parse("   # a comment"), ReplayParse::blank);

    ASSERT_EQ(parse("key up 20 # twenty"), ReplayParse::command) << error;
    EXPECT_EQ(command.kind, ReplayCommandKind::key);
    EXPECT_EQ(command.keyWord, 0x4800);
    EXPECT_EQ(command.keyCount, 20);
    EXPECT_EQ(command.lineNumber, 7);

    // Directly after "key" the # is the key's name, whereas after the count above it began a
    // comment. The count must fall back to 1 and not keep the 20 of the line before.
    ASSERT_EQ(parse("key #"), ReplayParse::command) << error;
    EXPECT_EQ(command.keyWord, 0x0423);
    EXPECT_EQ(command.keyCount, 1);

    // Of the two spaces the first is the separator and the second belongs to the text. The # does
    // not start a comment here, and the trailing space is kept.
    ASSERT_EQ(parse("type  a#b "), ReplayParse::command) << error;
    EXPECT_EQ(command.kind, ReplayCommandKind::type);
    EXPECT_EQ(command.text, " a#b "); // everything after the one space

    ASSERT_EQ(parse("wait 1500"), ReplayParse::command) << error;
    EXPECT_EQ(command.waitMs, 1500);

    // Hours may have three digits: 100:02:03 is 360000 + 120 + 3 = 360123 seconds.
    ASSERT_EQ(parse("wait-clock 100:02:03"), ReplayParse::command) << error;
    EXPECT_EQ(command.clockSeconds, 100 * 3600 + 2 * 60 + 3);

    // The page is a number or the word "visual", which becomes replayVisualPage.
    ASSERT_EQ(parse("shot visual bars.png"), ReplayParse::command) << error;
    EXPECT_EQ(command.page, replayVisualPage);
    EXPECT_EQ(command.text, "bars.png");

    ASSERT_EQ(parse("shot43 1 trend.png"), ReplayParse::command) << error;
    EXPECT_EQ(command.kind, ReplayCommandKind::shot43);
    EXPECT_EQ(command.page, 1);
    EXPECT_EQ(command.text, "trend.png");

    ASSERT_EQ(parse("colours 1"), ReplayParse::command) << error;
    EXPECT_EQ(command.kind, ReplayCommandKind::colours);
    EXPECT_EQ(command.page, 1);

    // Values may be hexadecimal or decimal. The sets flags tell a setting given as 0 from one not
    // given: coprocessor=0 turns setsCoprocessor on while coprocessor itself is false.
    ASSERT_EQ(parse("machine model=0xFE coprocessor=0 speedcount=43001"), ReplayParse::command)
        << error;
    EXPECT_TRUE(command.setsModel && command.setsCoprocessor && command.setsSpeedCount);
    EXPECT_EQ(command.modelByte, 0xFE);
    EXPECT_FALSE(command.coprocessor);
    EXPECT_EQ(command.speedCount, 43001);

    ASSERT_EQ(parse("fail-alloc 3"), ReplayParse::command) << error;
    EXPECT_EQ(command.failNth, 3);

    ASSERT_EQ(parse("model body"), ReplayParse::command) << error;
    EXPECT_EQ(command.kind, ReplayCommandKind::model);
    EXPECT_EQ(command.text, "body");
}

TEST(ReplayScript, BadLinesAreErrors) {
    // Many lines miss by one step: hour 256 after 255, minute 60 after 59, model 0x100 beyond a
    // byte, speedcount 65536 beyond 16 bits, and a count of 0 for key and fail-alloc. Clock fields
    // need two digits, so 1:2:3 fails, and "Body" fails because the model's name is
    // case-sensitive.
    for (const char* line : {
             "jump 3",
             "key",
             "key f13",
             "key a 0",
             "key a 2 3",
             "key a x",
             "type",
             "type ",
             "type caf\xc3\xa9",
             "wait",
             "wait -1",
             "wait 1.5",
             "wait-clock 1:2:3",
             "wait-clock 256:00:00",
             "wait-clock 00:60:00",
             "shot 2 x.png",
             "shot 0",
             "shot43 visual",
             "shot43 2 x.png",
             "screen",
             "screen 3",
             "state now",
             "machine",
             "machine model=0x100",
             "machine coprocessor=2",
             "machine speedcount=65536",
             "machine colour=1",
             "fail-alloc 0",
             "fail-alloc",
             "model",
             "model Body",
             "model body classic",
         }) {
        // Both are new for each line, so a message found below was written for this line.
        ReplayCommand command;
        std::string error;
        EXPECT_EQ(parse_replay_line(line, 1, command, error), ReplayParse::error) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

// An error quotes the offending text short and printable, whatever the script holds: a 10 MB
// key name gives a short line, and a NUL or an escape sequence does not reach the terminal.
TEST(ReplayScript, ErrorsQuoteTheirTextShortAndEscaped) {
    const std::string huge(10000000, 'x');
    // The cut keeps 80 characters and then gives the full length in bytes.
    const std::string cut = std::string(80, 'x') + "... (10000000 bytes in all)";
    // Strings with a NUL inside need their length spelled out, or the literal would end at the
    // NUL: "key a", the NUL and "b" make 7 bytes. Valid UTF-8 stays as it is, while stray bytes, a
    // sequence cut short, a surrogate and an overlong form are escaped byte by byte. A backslash
    // is doubled so that typed text cannot be mistaken for an escape. The machine row counts
    // 10000002 bytes because "=1" is included.
    const struct {
        std::string line;
        std::string error;
    } rows[] = {
        {"key " + huge, "key: unknown key name '" + cut + "'"},
        {std::string("key a\0b", 7), "key: unknown key name 'a\\x00b'"},
        {"frob\x1b[2J\x7f", "unknown command 'frob\\x1b[2J\\x7f'"},
        {"key caf\xc3\xa9\xff\xc3", "key: unknown key name 'caf\xc3\xa9\\xff\\xc3'"},
        {"key \xed\xa0\x80\xc0\xaf", "key: unknown key name '\\xed\\xa0\\x80\\xc0\\xaf'"},
        {"key a\\b", "key: unknown key name 'a\\\\b'"},
        {"machine " + huge + "=1",
         "machine: unknown setting '" + std::string(80, 'x') +
             "... (10000002 bytes in all)' (model, coprocessor, speedcount)"},
        {std::string("shot 0 a\0b.png", 14), "shot: FILE 'a\\x00b.png' holds a NUL byte"},
        {std::string("csv \0", 5), "csv: FILE '\\x00' holds a NUL byte"},
    };
    for (const auto& row : rows) {
        ReplayCommand command;
        std::string error;
        EXPECT_EQ(parse_replay_line(row.line, 1, command, error), ReplayParse::error);
        EXPECT_EQ(error, row.error);
    }
    // Eighty characters, not bytes: a text of 80 two-byte letters is shown whole.
    std::string letters;
    // This makes 80 characters in 160 bytes. The added x is character 81 and byte 161, so the text
    // is then cut.
    for (int i = 0; i < 80; ++i)
        letters += "\xc3\xa9";
    EXPECT_EQ(printable_text(letters), letters);
    EXPECT_EQ(printable_text(letters + "x"), letters + "... (161 bytes in all)");
}

// ---- decoding a page ------------------------------------------------------------------------

class ReplayDecode : public ::testing::Test {
  protected:
    // Mode 16 is the 640 by 350 graphics mode, which holds 80 by 25 cells of 8 by 14 pixels.
    // Drawing goes to page 0, the page the tests decode.
    void SetUp() override {
        graphics_reset();
        set_video_mode(16);
        set_active_page(0);
    }
};

TEST_F(ReplayDecode, TextDrawnWithOutputTextReadsBack) {
    set_text_colour(11);
    set_text_position(2, 3);
    // The literal is split because "\xfb1" would be read as a single hexadecimal escape.
    output_text("Ab\xba\xfb"
                "1");
    // Two blanks, five characters and 73 blanks fill the 80 columns. In the colours line b is
    // colour 11 as a hexadecimal digit and a dot is a blank cell.
    EXPECT_EQ(screen_line(0, 1), "  Ab\u2551\u221a1" + std::string(73, ' '));
    EXPECT_EQ(colours_line(0, 1), "..bbbbb" + std::string(73, '.'));
    EXPECT_EQ(screen_line(0, 0), std::string(80, ' '));
}

TEST_F(ReplayDecode, InvertedCellIsTheSameGlyphInTheOtherColour) {
    set_text_colour(11);
    set_text_position(1, 1);
    output_text("E");
    // The corners are inclusive, so 0 to 7 and 0 to 13 cover exactly one cell.
    std::vector<uint8_t> image(image_size(0, 0, 7, 13));
    get_image(0, 0, 7, 13, image.data());
    put_image(0, 0, image.data(), putInvert); // 11 on 0 becomes 4 on 15
    // The background is now 15, so the decoder has to find the letter by its shape and may not
    // take colour 0 for the background.
    const DecodedCell cell = decode_cell(0, 0, 0);
    EXPECT_EQ(cell.kind, CellKind::glyph);
    EXPECT_EQ(cell.code, 'E');
    EXPECT_EQ(cell.foreground, 4);
}

TEST_F(ReplayDecode, CellsThatAreNoGlyph) {
    // One colour is a blank, whatever the colour.
    set_colour(9);
    // Pixels 8 to 15 are the cell in column 1, the last argument of decode_cell.
    fill_rectangle(8, 0, 15, 13);
    EXPECT_EQ(decode_cell(0, 0, 1).kind, CellKind::blank);
    // Three colours, and two colours in no glyph's shape.
    set_colour(2);
    draw_line(16, 0, 16, 13);
    set_colour(5);
    // With the untouched background 0 and the line in colour 2, this dot brings column 2 to three
    // colours.
    draw_line(17, 0, 17, 0);
    EXPECT_EQ(decode_cell(0, 0, 2).kind, CellKind::unknown);
    set_colour(5);
    draw_line(24, 3, 24, 3); // a single dot
    EXPECT_EQ(decode_cell(0, 0, 3).kind, CellKind::unknown);
    // A blank cell reads as a space in the text and a dot in the colours; an unknown one is a
    // question mark in both.
    EXPECT_EQ(screen_line(0, 0).substr(0, 4), "  ??");
    EXPECT_EQ(colours_line(0, 0).substr(0, 4), "..??");
}

TEST_F(ReplayDecode, WhenBothColoursFormAGlyphTheLargerAreaIsTheBackground) {
    // Glyphs whose complement is another glyph (half blocks, shades) read both ways; the colour
    // that covers more of the cell is the background, and on a tie the lower code wins.
    int pairsSeen = 0;
    for (int g = 0; g < 256; ++g) {
        for (int h = 0; h < 256; ++h) {
            const uint8_t* rowsG = font_glyph(static_cast<uint8_t>(g));
            const uint8_t* rowsH = font_glyph(static_cast<uint8_t>(h));
            bool complement = true;
            int litG = 0;
            for (int r = 0; r < 14; ++r) {
                // The inverted row is an int after promotion, so it is cast back to 8 bits before
                // the comparison.
                complement = complement && rowsH[r] == static_cast<uint8_t>(~rowsG[r]);
                for (int b = 0; b < 8; ++b)
                    litG += (rowsG[r] >> b) & 1;
            }
            // A glyph with no pixel lit, or with all 112 lit, fills the cell with one colour and
            // would decode as blank.
            if (!complement || litG == 0 || litG == 8 * 14) continue;
            ++pairsSeen;
            set_text_colour(14);
            set_text_position(1, 1);
            const char text[2] = {static_cast<char>(g), 0};
            output_text(text);
            const DecodedCell cell = decode_cell(0, 0, 0);
            ASSERT_EQ(cell.kind, CellKind::glyph) << g;
            // With 40 of 112 pixels lit the glyph reads as drawn, in colour 14. With 72 lit,
            // colour 14 becomes the background and the cell reads as h in colour 0. At 56 the
            // areas tie and the lower code is taken.
            const bool drawnWayRead = litG < 8 * 14 - litG || (litG * 2 == 8 * 14 && g < h);
            EXPECT_EQ(cell.code, drawnWayRead ? g : h) << g;
            EXPECT_EQ(cell.foreground, drawnWayRead ? 14 : 0) << g;
        }
    }
    // Without a pair no check above has run, so the test reports a skip instead of a pass.
    if (pairsSeen == 0) GTEST_SKIP() << "the font has no glyph whose complement is a glyph";
}

TEST(ReplayText, Utf8Encoding) {
    // One code point for each encoded length from one to four bytes. 0xE9 splits into 3 and 0x29,
    // giving 0xC0 + 3 and 0x80 + 0x29, which are C3 A9.
    const struct {
        uint32_t codePoint;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0xE9, "\xc3\xa9"},
        {0x2551, "\xe2\x95\x91"},
        {0x1F600, "\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        std::string out;
        append_utf8(out, c.codePoint);
        EXPECT_EQ(out, c.bytes) << c.codePoint;
    }
}

// ---- numbers of the state line ----------------------------------------------------------------

TEST(ReplayJson, NumbersHaveNineSignificantDigits) {
    // Nine significant digits are enough to restore any float exactly, which is why 0.1f shows its
    // rounding. Trailing zeros are dropped, and ten digits before the point switch to an exponent.
    // JSON has no literal for NaN or infinity, so they are written as quoted strings.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {65535.0, "65535"},
        {0.1f, "0.100000001"},
        {1.15f, "1.14999998"},
        {0.0115f, "0.0115"},
        {1e-10f, "1.00000001e-10"},
        {123456789.0, "123456789"},
        {1234567890.0, "1.23456789e+09"},
        {std::numeric_limits<double>::quiet_NaN(), "\"nan\""},
        {std::numeric_limits<double>::infinity(), "\"inf\""},
        {-std::numeric_limits<double>::infinity(), "\"-inf\""},
    };
    for (const auto& c : cases) {
        std::string out;
        append_json_number(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

} // namespace
