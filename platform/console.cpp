// Console input as the DOS run-time library offers it: a key test, a byte read without echo
// that gives 0 and then the scan code for extended keys, and a push-back one key deep.
#include "platform/host.h"
#include "platform/platform.h"

namespace {

bool pushBackWaiting = false;
int pushBackKey = 0;
bool scanCodeWaiting = false;
int pendingScanCode = 0;

} // namespace

void console_take_events() {
    host_poll_events();
}

bool console_key_waiting() {
    host_poll_events();
    return pushBackWaiting || scanCodeWaiting || !keyboard_ring_empty();
}

int console_read_byte() {
    if (pushBackWaiting) {
        pushBackWaiting = false;
        return pushBackKey;
    }
    if (scanCodeWaiting) {
        scanCodeWaiting = false;
        return pendingScanCode;
    }
    while (keyboard_ring_empty())
        host_wait_for_key();
    const uint16_t word = keyboard_ring_take();
    const int character = word & 0xFF;
    if (character != 0) return character;
    // An extended key: this read gives 0, the next one the scan code.
    scanCodeWaiting = true;
    pendingScanCode = word >> 8;
    return 0;
}

void console_push_back(int ch) {
    if (pushBackWaiting) return; // one deep: the key already pushed back wins
    pushBackWaiting = true;
    pushBackKey = ch;
}

void console_discard_pending() {
    while (console_key_waiting())
        console_read_byte();
}

int fold_lower(int ch) {
    return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch;
}

void console_reset() {
    pushBackWaiting = false;
    pushBackKey = 0;
    scanCodeWaiting = false;
    pendingScanCode = 0;
}
