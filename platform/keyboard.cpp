// The BIOS keyboard buffer: head and tail words and a ring of sixteen keystroke words, laid out
// byte for byte as in BIOS data segment 0x40 from offset 0x1A, so that a file shared with other
// programs reads the same to every program that looks at it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/platform.h"

namespace {

alignas(4) uint8_t privateArea[keyboardAreaBytes] = {
    keyboardFirstSlot, 0, keyboardFirstSlot, 0, // head, tail: the ring starts empty
};
uint8_t* area = privateArea;

// A shared buffer file, read and written a word at a time with pread and pwrite: a file that
// another program cuts short, or one on a full filesystem, then fails a call, where a store into
// a mapping would kill the program. fileCopy holds what was last read from it or written to it,
// and becomes the ring when the file fails.
int areaFile = -1;
uint8_t fileCopy[keyboardAreaBytes] = {};

void close_area_file() {
    if (areaFile >= 0) close(areaFile);
    areaFile = -1;
}

// A call that failed (result -1) or moved fewer bytes than asked: the ring goes on in the copy.
void give_up_area_file(const char* action, ssize_t result) {
    std::fprintf(stderr,
                 "vapora: the keyboard buffer file cannot be %s (%s); the keys stay in this "
                 "program\n",
                 action, result < 0 ? std::strerror(errno) : "its length has changed");
    close_area_file();
}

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
    close_area_file();
    area = newArea ? newArea : privateArea;
}

bool keyboard_attach_file(int fd) {
    uint8_t bytes[keyboardAreaBytes] = {};
    if (pread(fd, bytes, sizeof bytes, 0) != keyboardAreaBytes) return false;
    keyboard_attach_area(fileCopy);
    std::memcpy(fileCopy, bytes, sizeof bytes);
    areaFile = fd;
    return true;
}

bool keyboard_file_attached() {
    return areaFile >= 0;
}

uint8_t* keyboard_area() {
    return area;
}

uint16_t bios_keyboard_word(int offset) {
    if (!valid_word_offset(offset)) return 0;
    uint8_t* p = area + area_index(offset);
    if (areaFile >= 0) {
        const ssize_t got = pread(areaFile, p, 2, area_index(offset));
        if (got != 2) give_up_area_file("read", got);
    }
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
    if (areaFile >= 0) {
        const ssize_t put = pwrite(areaFile, bytes, 2, area_index(offset));
        if (put != 2) give_up_area_file("written", put);
    }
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
