// The BIOS keyboard buffer: head and tail words and a ring of sixteen keystroke words, laid out
// byte for byte as in BIOS data segment 0x40 from offset 0x1A, so that a shared mapping of the
// area reads the same to every program that looks at it.
#include <cstring>

#include "platform/platform.h"

namespace {

alignas(4) uint8_t privateArea[keyboardAreaBytes] = {
    keyboardFirstSlot, 0, keyboardFirstSlot, 0, // head, tail: the ring starts empty
};
uint8_t* area = privateArea;

int area_index(int offset) {
    return offset - keyboardHeadOffset;
}

bool valid_word_offset(int offset) {
    return offset >= keyboardHeadOffset && offset <= keyboardLastSlot && (offset & 1) == 0;
}

// A pointer read from the area. Another program may have written anything there; a value that
// is not a slot offset is taken as the first slot rather than letting it index outside the area.
int ring_pointer(int pointerOffset) {
    int value = bios_keyboard_word(pointerOffset);
    if (value < keyboardFirstSlot || value > keyboardLastSlot || (value & 1) != 0)
        return keyboardFirstSlot;
    return value;
}

int next_slot(int offset) {
    offset += 2;
    return offset > keyboardLastSlot ? keyboardFirstSlot : offset;
}

} // namespace

void keyboard_attach_area(uint8_t* newArea) {
    area = newArea ? newArea : privateArea;
}

uint8_t* keyboard_area() {
    return area;
}

uint16_t bios_keyboard_word(int offset) {
    if (!valid_word_offset(offset)) return 0;
    const uint8_t* p = area + area_index(offset);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void bios_set_keyboard_word(int offset, uint16_t word) {
    if (!valid_word_offset(offset)) return;
    // Little-endian as on the PC, stored with one 16-bit write so that a program sharing the
    // area never sees half a keystroke.
    const uint8_t bytes[2] = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
    uint16_t raw = 0;
    std::memcpy(&raw, bytes, sizeof raw);
    *reinterpret_cast<volatile uint16_t*>(area + area_index(offset)) = raw;
}

void keyboard_reset() {
    for (int offset = keyboardFirstSlot; offset <= keyboardLastSlot; offset += 2)
        bios_set_keyboard_word(offset, 0);
    bios_set_keyboard_word(keyboardHeadOffset, keyboardFirstSlot);
    bios_set_keyboard_word(keyboardTailOffset, keyboardFirstSlot);
}

bool keyboard_ring_put(uint16_t word) {
    const int tail = ring_pointer(keyboardTailOffset);
    const int next = next_slot(tail);
    // As the BIOS does, one slot always stays free: a tail that caught up with the head would
    // make a full ring look empty. So fifteen keys fit and the next one is dropped.
    if (next == ring_pointer(keyboardHeadOffset)) return false;
    bios_set_keyboard_word(tail, word);
    bios_set_keyboard_word(keyboardTailOffset, static_cast<uint16_t>(next));
    return true;
}

bool keyboard_ring_empty() {
    return ring_pointer(keyboardHeadOffset) == ring_pointer(keyboardTailOffset);
}

int keyboard_ring_count() {
    const int bytes = ring_pointer(keyboardTailOffset) - ring_pointer(keyboardHeadOffset);
    const int ringBytes = keyboardLastSlot + 2 - keyboardFirstSlot;
    return ((bytes + ringBytes) % ringBytes) / 2;
}

uint16_t keyboard_ring_take() {
    const int head = ring_pointer(keyboardHeadOffset);
    if (head == ring_pointer(keyboardTailOffset)) return 0;
    const uint16_t word = bios_keyboard_word(head);
    // The word stays in its slot: the exit's Esc conversion and the launcher look at old keys.
    bios_set_keyboard_word(keyboardHeadOffset, static_cast<uint16_t>(next_slot(head)));
    return word;
}

void keyboard_convert_escapes() {
    // Every slot, read or not, between the pointers or not; the pointers stay as they are.
    for (int offset = keyboardFirstSlot; offset <= keyboardLastSlot; offset += 2)
        if (bios_keyboard_word(offset) == keyWordEsc) bios_set_keyboard_word(offset, keyWordSpace);
}
