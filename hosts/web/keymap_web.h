// Browser key presses to BIOS keystroke words: the character code in the low byte, the PC scan
// code of the US layout in the high byte. Plain C++, so that the unit tests can check it natively.
#pragma once

#include <cstdint>

// The word for one keydown event, from its KeyboardEvent fields: `key` is the character typed
// (Shift and the layout applied) or the key's name ("ArrowUp", "F1"), `code` the physical key
// ("KeyA", "Numpad8"), both UTF-8. 0 when the program takes nothing from the key and the
// browser may act on it: Ctrl, Alt or Meta combinations (the browser's own shortcuts), F11 (the
// page's full-screen key), dead keys, and characters outside code page 437.
uint16_t web_key_word(const char* key, const char* code, bool shift, bool ctrl, bool alt,
                      bool meta);
