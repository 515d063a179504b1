// One keyboard buffer for the launcher, the presentation program it runs and the simulator:
// the launcher makes a file of the 36 bytes from offset 0x1A (head, tail, sixteen slots) and
// names it in VAPORA_KEYBOARD_BUFFER; a host that finds a usable file there keeps its keyboard
// area in it, so that its keys, its reads and the Esc conversion at exit all act on it.
#pragma once

constexpr const char* sharedKeyboardVariable = "VAPORA_KEYBOARD_BUFFER";
// Set by a restart that hands its own buffer over; never passed on by the launcher.
constexpr const char* keyboardHandOverVariable = "VAPORA_KEYBOARD_HANDOVER";

// Takes the file at path as the keyboard area when it is a buffer this user made: an absolute
// path naming a regular file (not a symbolic link) of 36 bytes, owned by the user, readable and
// writable by the owner and writable by nobody else. Anything else is left alone and the area
// stays as it was.
bool keyboard_attach_shared(const char* path);
// What every host does as it starts: the buffer the variable names, else the private one. A
// variable that names no usable buffer is ignored, with one line on standard error.
void keyboard_attach_shared_from_environment();
// Back to the private area, closing the shared file (tests).
void keyboard_detach_shared();
// A restart leaves the keyboard buffer as it is: before the program replaces itself, a private
// buffer goes into a file of its own (0600 in a new 0700 directory) named in the environment,
// which the new run opens and removes, once it has checked that its own previous run made it.
// Cancelled when the replacement fails.
void keyboard_hand_over_before_exec();
void keyboard_hand_over_cancel();
