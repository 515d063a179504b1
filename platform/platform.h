// The stand-ins for what a PC of the program's kind provides: the BIOS keyboard buffer, console
// input, the run-time clock and the BIOS tick count, the machine identity, and DOS services.
// The host-independent parts live in platform/*.cpp; each host (hosts/sdl, hosts/replay,
// tests/support) supplies the few host_* functions of host.h, chosen at link time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- BIOS keyboard buffer (BIOS data segment 0x40, offsets 0x1A to 0x3D) -------------------
// Words are the character code in the low byte and the scan code in the high byte.
constexpr int keyboardHeadOffset = 0x1A;
constexpr int keyboardTailOffset = 0x1C;
constexpr int keyboardFirstSlot = 0x1E;
constexpr int keyboardLastSlot = 0x3C;
constexpr int keyboardAreaBytes = 0x3E - 0x1A; // 36 bytes: head, tail, sixteen slots

constexpr uint16_t keyWordEsc = 0x011B;
constexpr uint16_t keyWordSpace = 0x3920;

// The area the ring lives in; a private one unless keyboard_attach_area points it elsewhere.
void keyboard_attach_area(uint8_t* area);
uint8_t* keyboard_area();
// The ring in an open file of 36 bytes, which is kept: every word is read from it and written to
// it. When the file fails, one line on standard error, and the ring goes on privately from what
// the file last held. False, and nothing changed, when the file cannot be read.
bool keyboard_attach_file(int fd);
bool keyboard_file_attached();
uint16_t bios_keyboard_word(int offset);                // offset 0x1A .. 0x3C, even
void bios_set_keyboard_word(int offset, uint16_t word); // one 16-bit write
void keyboard_reset();                                  // head = tail = 0x1E, slots zero
// What the keyboard interrupt does with a keystroke: stores it at the tail; a full ring drops it.
bool keyboard_ring_put(uint16_t word);
bool keyboard_ring_empty();
int keyboard_ring_count();
// What the BIOS read does: takes the word at the head and advances the head, leaving the word
// in its slot.
uint16_t keyboard_ring_take();
// The program's end: every Esc word in the sixteen slots becomes a space word.
void keyboard_convert_escapes();

// ---- console input ------------------------------------------------------------------------
bool console_key_waiting();     // a pushed-back key, a pending scan code or a ring word
// Lets the host take its window events during long work without a key read: a closed window
// or a stop signal then ends the program at once, and typed keys reach the ring.
void console_take_events();
int console_read_byte();        // blocks; 0 then the scan code for extended keys
void console_push_back(int ch); // one deep: a second push-back while one is pending is lost
void console_discard_pending(); // reads and drops every waiting key
int fold_lower(int ch);         // 'A'..'Z' to 'a'..'z', everything else unchanged
void console_reset();           // forgets push-back and pending scan code (tests)

// ---- time -----------------------------------------------------------------------------------
int32_t clock_ms();              // milliseconds since program start
int64_t clock_us();              // microseconds since program start
uint16_t bios_tick_count();      // 1193182/65536 ticks a second, from the same clock
void sleep_until_us(int64_t us); // lets the host pump its events while it waits

// ---- machine identity -----------------------------------------------------------------------
constexpr uint8_t modelByteAt = 0xFC;             // an AT-class PC, as the real hosts report
constexpr uint16_t equipmentCoprocessor = 0x0002; // equipment-word bit: math coprocessor
uint8_t bios_model_byte();                        // segment 0xF000, offset 0xFFFE
uint16_t bios_equipment_word();                   // bit 1: math coprocessor installed
// Passes of a minimal busy loop during one timer tick, begun at a tick boundary; saturates at
// 65535 rather than wrapping, so a fast machine is never counted as slow.
uint16_t bios_speed_test_count();

// ---- DOS services ---------------------------------------------------------------------------
// Opens a file by its plain name, binary, for reading. The current directory first; for the two
// data files ("vapora.txt", "test.tst") then the executable's directory, the installed data
// directory as seen from the executable (../share/vapora from bin/) and the installed data
// directory itself. Names with a directory part are refused.
FILE* dos_open_data_file(const char* name);
void dos_use_data_fallbacks(bool on); // off: the current directory alone (tests)
// Every allocation of the program goes through here, so tests can make the N-th one fail.
void* dos_alloc(size_t bytes);
void dos_free(void* block);
void dos_fail_allocation(int nth); // the nth allocation from now on fails (1 = the next one)
uint32_t dos_allocation_count();   // allocations made so far

// Ends the process: the host restores its window first; a non-zero status also prints one line
// on standard error naming the cause.
[[noreturn]] void dos_exit(int status, const char* cause);
// The one line a failing end prints on standard error, once the host has closed its window;
// nothing for status 0.
void print_exit_cause(int status, const char* cause);
// Runs the program itself again in place of this process, with the argument list "vapora".
// Returns only when that fails. The new process learns that it was started so.
void dos_exec_self();
bool dos_started_by_restart(); // this process was begun by dos_exec_self
void dos_mark_started_by_restart(); // for a host whose restart is no exec (the page's reload)
