// Console input over the keyboard ring: extended keys, the one-deep push-back, discarding.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/test_host.h"

namespace {

class ConsoleInput : public ::testing::Test {
  protected:
    void SetUp() override { test_host_reset(); }
};

TEST_F(ConsoleInput, PrintableKeyGivesItsCharacter) {
    test_host_key(0x1E61);
    test_host_key(0x000D); // a character with scan code 0 is no extended key
    EXPECT_TRUE(console_key_waiting());
    EXPECT_EQ(console_read_byte(), 'a');
    EXPECT_EQ(console_read_byte(), 13);
    EXPECT_FALSE(console_key_waiting());
}

TEST_F(ConsoleInput, ExtendedKeyGivesZeroThenItsScanCode) {
    test_host_key(0x4800); // Up
    test_host_key(0x8600); // F12
    EXPECT_EQ(console_read_byte(), 0);
    EXPECT_TRUE(console_key_waiting()); // the scan code waits, though the ring moved on
    EXPECT_EQ(console_read_byte(), 0x48);
    EXPECT_EQ(console_read_byte(), 0);
    EXPECT_EQ(keyboard_ring_count(), 0);
    EXPECT_TRUE(console_key_waiting());
    EXPECT_EQ(console_read_byte(), 0x86);
    EXPECT_FALSE(console_key_waiting());
}

TEST_F(ConsoleInput, PushBackComesBeforeTheRingAndIsOneDeep) {
    test_host_key(0x2D78); // x
    console_push_back('a');
    console_push_back('h'); // ignored: 'a' is still pending
    EXPECT_EQ(console_read_byte(), 'a');
    EXPECT_EQ(console_read_byte(), 'x');
    EXPECT_FALSE(console_key_waiting());

    console_push_back('h'); // free again once read
    EXPECT_TRUE(console_key_waiting());
    EXPECT_EQ(console_read_byte(), 'h');
    EXPECT_FALSE(console_key_waiting());
}

TEST_F(ConsoleInput, PushBackComesBeforeAPendingScanCode) {
    test_host_key(0x3B00); // F1
    EXPECT_EQ(console_read_byte(), 0);
    console_push_back('h');
    EXPECT_EQ(console_read_byte(), 'h');
    EXPECT_EQ(console_read_byte(), 0x3B);
}

TEST_F(ConsoleInput, DiscardReadsEverythingWaiting) {
    console_push_back('a');
    test_host_key(0x4B00);
    test_host_key(0x1E61);
    console_discard_pending();
    EXPECT_FALSE(console_key_waiting());
    EXPECT_TRUE(keyboard_ring_empty());
    EXPECT_EQ(bios_keyboard_word(0x1E), 0x4B00); // read, so left in the slot
}

TEST_F(ConsoleInput, ResetForgetsPushBackAndScanCode) {
    test_host_key(0x5000);
    EXPECT_EQ(console_read_byte(), 0);
    console_push_back('a');
    console_reset();
    EXPECT_FALSE(console_key_waiting());
}

using ConsoleInputDeathTest = ConsoleInput;

TEST_F(ConsoleInputDeathTest, ReadingAnEmptyRingWaitsForAKey) {
    // The test host ends the process when the program blocks on an empty ring.
    EXPECT_EXIT(console_read_byte(), ::testing::ExitedWithCode(99), "waits for a key");
}

TEST(FoldLower, OnlyCapitalLettersChange) {
    const struct {
        int in, out;
    } cases[] = {{'A', 'a'}, {'Z', 'z'}, {'M', 'm'}, {'a', 'a'}, {'z', 'z'}, {'@', '@'},
                 {'[', '['}, {'`', '`'}, {'{', '{'}, {'1', '1'}, {0, 0},     {0x8E, 0x8E}};
    for (const auto& c : cases)
        EXPECT_EQ(fold_lower(c.in), c.out) << c.in;
}

} // namespace
