// The key tables every host shares: US scan codes of the characters, typed code page 437, the
// function keys' words and the UTF-8 reading of typed text.
#include <gtest/gtest.h>

#include <cstdint>

#include "display/font.h"
#include "platform/keymap.h"

namespace {

TEST(SharedKeys, CharactersCarryTheScanCodeOfTheirUsKey) {
    struct Case {
        uint8_t ch;
        uint16_t word;
    };
    const Case cases[] = {
        {' ', keyWordSpace}, {'a', 0x1E61}, {'A', 0x1E41}, {'1', 0x0231},  {'!', 0x0221},
        {'0', 0x0B30},       {'+', 0x0D2B}, {'=', 0x0D3D}, {'~', 0x297E},  {'`', 0x2960},
        {'/', 0x352F},       {'?', 0x353F}, {'z', 0x2C7A}, {'\\', 0x2B5C},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bios_word_of_character(c.ch), c.word) << c.ch;
}

TEST(SharedKeys, CharactersOfNoUsKeyCarryScanCodeZero) {
    for (const uint8_t ch : {0x00, 0x0D, 0x1B, 0x1F, 0x7F, 0x80, 0x82, 0xE1, 0xFF}) {
        EXPECT_EQ(scan_code_of_character(ch), 0) << int(ch);
        EXPECT_EQ(bios_word_of_character(ch), ch) << int(ch);
    }
}

TEST(SharedKeys, FunctionKeysJumpAfterF10) {
    EXPECT_EQ(function_key_word(1), 0x3B00);
    EXPECT_EQ(function_key_word(10), 0x4400);
    EXPECT_EQ(function_key_word(11), 0x8500);
    EXPECT_EQ(function_key_word(12), 0x8600);
    EXPECT_EQ(function_key_word(0), 0);
    EXPECT_EQ(function_key_word(13), 0);
}

// Every character that can be typed comes back from the Unicode the screen shows it as; the
// control pictures and the box drawing cannot be typed. 0x00 and 0xFF are drawn blank and shown
// as a space, so they are left to the cases after the loop.
TEST(SharedKeys, TypedCodePage437AgreesWithTheFont) {
    for (int ch = 1; ch < 255; ++ch) {
        const bool typable = (ch >= 0x20 && ch < 0x7F) || (ch >= 0x80 && ch < 0xB0) || ch >= 0xE0;
        const int typed = cp437_from_unicode(cp437_to_unicode(static_cast<uint8_t>(ch)));
        EXPECT_EQ(typed, typable ? ch : -1) << std::hex << ch;
    }
    EXPECT_EQ(cp437_from_unicode(0x00A0), 0xFF); // the no-break space
    EXPECT_EQ(cp437_from_unicode(0x0000), -1);
    EXPECT_EQ(cp437_from_unicode(0x20AC), -1); // the euro sign is not in code page 437
    EXPECT_EQ(cp437_from_unicode(0xFFFD), -1);
}

TEST(SharedKeys, Utf8TextGivesOneCodePointAtATime) {
    struct Case {
        const char* text;
        uint32_t codePoint;
        int bytesTaken;
    };
    const Case cases[] = {
        {"a", 'a', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\x80x", 0xFFFD, 1},    // a stray continuation byte
        {"\xC3x", 0xFFFD, 1},    // cut short: the next character stays to be read
        {"\xE2\x82", 0xFFFD, 2}, // cut short by the end of the text
    };
    for (const Case& c : cases) {
        const unsigned char* start = reinterpret_cast<const unsigned char*>(c.text);
        const unsigned char* p = start;
        EXPECT_EQ(next_code_point(p), c.codePoint) << c.text;
        EXPECT_EQ(p - start, c.bytesTaken) << c.text;
    }
}

} // namespace
