// Window keys to BIOS keystroke words: the character code in the low byte, the PC scan code of
// the US layout in the high byte.
#pragma once

#include <SDL.h>
#include <cstdint>

// The word for a key press that gives no text: cursor and function keys (character 0), Enter,
// Esc, Backspace, Tab, Ctrl with a letter, and the keypad's cursor keys with Num Lock off.
// 0 when the key gives its keystroke through text input, or none at all.
uint16_t sdl_key_word(SDL_Scancode key, uint16_t modifiers);

// The scan code that text typed on the keypad carries (keypad 8 with Num Lock on: 0x48), or 0
// for a key off the keypad.
uint8_t sdl_keypad_scan_code(SDL_Scancode key);

// The words for the characters of one text input event, in order; characters outside code page
// 437 are left out. firstScanCode, when not 0, is the scan code of the first character (the
// keypad key that typed it); the rest take the scan code of their US key.
int sdl_text_words(const char* utf8, uint8_t firstScanCode, uint16_t* words, int maxWords);
