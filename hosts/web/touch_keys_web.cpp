// The page's touch keys and its text field: each key arrives as the keyboard would give it, by
// the same key map, so a tapped Up is the very word the arrow key puts.
#include <emscripten.h>

#include <cstdint>

#include "hosts/web/key_input_web.h"
#include "hosts/web/keymap_web.h"

// `key` and `code` as a KeyboardEvent would name them ("ArrowUp" and "ArrowUp", "a" and "KeyA",
// "é" and ""). Returns the word put, 0 when the program takes nothing from that key.
extern "C" EMSCRIPTEN_KEEPALIVE int vapora_press_key(const char* key, const char* code) {
    const uint16_t word = web_key_word(key, code, false, false, false, false);
    if (word != 0) web_put_key(word);
    return word;
}
