// The BIOS keyboard ring: pointers, wrap, the full ring, words left behind, the Esc conversion.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "tests/support/test_host.h"

namespace {

// Drives the BIOS keyboard ring through its put, take, count and conversion calls, and checks the
// results in the raw words of the area that holds both pointers and slots. A put stores at the
// tail and moves it on, a take reads at the head and moves that on, and equal pointers mean an
// empty ring. Each test begins with a reset host, so the pointer values it expects count from the
// first slot.
class KeyboardRing : public ::testing::Test {
  protected:
    void SetUp() override { test_host_reset(); }
    // Some tests attach an array on their own stack; without this the ring would still point at it
    // after the test returned, even when an ASSERT ended it early.
    void TearDown() override { keyboard_attach_area(nullptr); }

    static int head() { return bios_keyboard_word(keyboardHeadOffset); }
    static int tail() { return bios_keyboard_word(keyboardTailOffset); }
    // Slots are two bytes apart: slot 0 is 0x1E and slot 15 is 0x3C.
    static int slot(int k) { return keyboardFirstSlot + 2 * k; } // k = 0 .. 15
};

TEST_F(KeyboardRing, StartsEmptyWithBothPointersAtTheFirstSlot) {
    EXPECT_EQ(head(), 0x1E);
    EXPECT_EQ(tail(), 0x1E);
    EXPECT_TRUE(keyboard_ring_empty());
    EXPECT_EQ(keyboard_ring_count(), 0);
    EXPECT_EQ(keyboard_ring_take(), 0); // nothing to take: the head stays
    EXPECT_EQ(head(), 0x1E);
}

TEST_F(KeyboardRing, WordsAreStoredLittleEndianAtTheirOffsets) {
    ASSERT_TRUE(keyboard_ring_put(0x1E61));
    const uint8_t* area = keyboard_area();
    // The area begins at offset 0x1A, so an offset less 0x1A is the array index: the first slot is
    // byte 4, the tail word byte 2.
    EXPECT_EQ(area[0x1E - 0x1A], 0x61); // character byte first
    EXPECT_EQ(area[0x1F - 0x1A], 0x1E); // then the scan code
    EXPECT_EQ(area[0x1C - 0x1A], 0x20); // tail advanced by one word
    EXPECT_EQ(area[0x1D - 0x1A], 0x00);
}

TEST_F(KeyboardRing, TailAndHeadWrapFromTheLastSlotToTheFirst) {
    // Fifteen words of two bytes move a pointer from 0x1E to 0x3C, so the next put and take must
    // both wrap.
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(keyboard_ring_put(static_cast<uint16_t>(0x100 + i)));
    for (int i = 0; i < 15; ++i)
        ASSERT_EQ(keyboard_ring_take(), 0x100 + i);
    ASSERT_EQ(head(), 0x3C);
    ASSERT_EQ(tail(), 0x3C);

    ASSERT_TRUE(keyboard_ring_put(0x4800)); // into the last slot
    EXPECT_EQ(tail(), 0x1E);                // never 0x3E
    ASSERT_TRUE(keyboard_ring_put(0x5000));
    EXPECT_EQ(tail(), 0x20);
    EXPECT_EQ(keyboard_ring_count(), 2);

    EXPECT_EQ(keyboard_ring_take(), 0x4800);
    EXPECT_EQ(head(), 0x1E);
    EXPECT_EQ(keyboard_ring_take(), 0x5000);
    EXPECT_TRUE(keyboard_ring_empty());
}

// One slot stays free, because a sixteenth word would bring the tail round to the head, which
// reads as empty.
TEST_F(KeyboardRing, FullRingHoldsFifteenWordsAndDropsTheSixteenth) {
    // Start mid-ring so that the full ring spans the wrap.
    for (int i = 0; i < 5; ++i)
        keyboard_ring_put(0x0F09);
    for (int i = 0; i < 5; ++i)
        keyboard_ring_take();
    // The pointers stand at slot 5, so these words fill slots 5 to 15 and 0 to 3, and the tail
    // stops at slot 4.
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(keyboard_ring_put(static_cast<uint16_t>(0x200 + i)));
    EXPECT_EQ(keyboard_ring_count(), 15);
    const int tailWhenFull = tail();
    // The free slot still holds 0x0F09 from the first loop, so a put that stored before testing
    // for room would show here.
    const uint16_t freeSlotWord = bios_keyboard_word(tailWhenFull);

    EXPECT_FALSE(keyboard_ring_put(0x011B));
    EXPECT_EQ(tail(), tailWhenFull);
    EXPECT_EQ(bios_keyboard_word(tailWhenFull), freeSlotWord); // the dropped key left no trace
    EXPECT_EQ(keyboard_ring_count(), 15);

    EXPECT_EQ(keyboard_ring_take(), 0x200); // oldest first
    EXPECT_TRUE(keyboard_ring_put(0x011B)); // room for one again
    EXPECT_FALSE(keyboard_ring_put(0x011B));
}

TEST_F(KeyboardRing, ReadWordsStayInTheirSlots) {
    keyboard_ring_put(0x1C0D);
    keyboard_ring_put(0x011B);
    keyboard_ring_put(0x3920);
    for (int i = 0; i < 3; ++i)
        keyboard_ring_take();
    EXPECT_TRUE(keyboard_ring_empty());
    EXPECT_EQ(bios_keyboard_word(slot(0)), 0x1C0D);
    EXPECT_EQ(bios_keyboard_word(slot(1)), 0x011B);
    EXPECT_EQ(bios_keyboard_word(slot(2)), 0x3920);
}

TEST_F(KeyboardRing, CountFollowsThePointersAcrossTheWrap) {
    bios_set_keyboard_word(keyboardHeadOffset, 0x3A);
    bios_set_keyboard_word(keyboardTailOffset, 0x20);
    // The tail is 26 bytes below the head, or -13 words; adding the 16 slots gives 3.
    EXPECT_EQ(keyboard_ring_count(), 3); // 0x3A, 0x3C, 0x1E
    EXPECT_FALSE(keyboard_ring_empty());
}

TEST_F(KeyboardRing, EscConversionTurnsEveryEscSlotIntoSpaceAndLeavesThePointers) {
    // Slots 0..15; the pointers cover slots 4..6 only.
    const uint16_t before[16] = {0x011B, 0x1E61, 0x011B, 0x001B, 0x011B, 0x1C0D, 0x0100, 0x011B,
                                 0x1B01, 0x0000, 0x011B, 0x3920, 0x4800, 0x011A, 0x011B, 0x011B};
    for (int k = 0; k < 16; ++k)
        bios_set_keyboard_word(slot(k), before[k]);
    bios_set_keyboard_word(keyboardHeadOffset, static_cast<uint16_t>(slot(4)));
    bios_set_keyboard_word(keyboardTailOffset, static_cast<uint16_t>(slot(7)));

    keyboard_convert_escapes();

    for (int k = 0; k < 16; ++k) {
        // Only the whole word 0x011B counts as Esc: 0x001B, 0x1B01 and 0x011A stay, while slots
        // outside the pointers, such as 0 and 15, are converted too.
        const uint16_t expected = before[k] == 0x011B ? 0x3920 : before[k];
        EXPECT_EQ(bios_keyboard_word(slot(k)), expected) << "slot " << k;
    }
    EXPECT_EQ(head(), slot(4));
    EXPECT_EQ(tail(), slot(7));
}

TEST_F(KeyboardRing, AttachedAreaIsReadAsWrittenByAnotherProgram) {
    // What a launcher leaves: head 0x1E, tail 0x20, Enter in the first slot.
    alignas(4) uint8_t shared[keyboardAreaBytes] = {0x1E, 0, 0x20, 0, 0x0D, 0x00};
    keyboard_attach_area(shared);
    EXPECT_EQ(keyboard_area(), shared);
    EXPECT_EQ(keyboard_ring_count(), 1);
    EXPECT_EQ(keyboard_ring_take(), 0x000D);
    EXPECT_EQ(shared[0], 0x20); // the head moved in the shared bytes

    keyboard_attach_area(nullptr);
    EXPECT_NE(keyboard_area(), shared);
    EXPECT_TRUE(keyboard_ring_empty()); // the private ring is as the reset left it
}

TEST_F(KeyboardRing, PointersOutsideTheSlotsAreTakenAsTheFirstSlot) {
    alignas(4) uint8_t shared[keyboardAreaBytes] = {0x00, 0, 0xFF, 0x7F};
    // Head reads 0x0000 and tail 0x7FFF; both count as 0x1E, hence an empty ring whose next put
    // leaves the tail at 0x20.
    keyboard_attach_area(shared);
    EXPECT_TRUE(keyboard_ring_empty());
    EXPECT_TRUE(keyboard_ring_put(0x1E61));
    EXPECT_EQ(bios_keyboard_word(keyboardTailOffset), 0x20);
    EXPECT_EQ(keyboard_ring_take(), 0x1E61);
}

TEST_F(KeyboardRing, OffsetsOutsideTheAreaAreNeitherReadNorWritten) {
    // 0x1B lies inside the area but is odd: a word written there would straddle the pointers,
    // making the head 0xEF1E and the tail 0x00BE.
    for (int offset : {0x18, 0x1B, 0x3E, 0x40}) {
        bios_set_keyboard_word(offset, 0xBEEF);
        EXPECT_EQ(bios_keyboard_word(offset), 0) << std::hex << offset;
    }
    EXPECT_EQ(head(), 0x1E);
    EXPECT_EQ(tail(), 0x1E);
}

} // namespace
