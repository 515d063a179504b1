// The page's touch keys and its text field: each key arrives as the keyboard would give it, by
// the same key map and the same lesson keys, so a tapped Up is the very word the arrow key puts.
#include <emscripten.h>

#include "hosts/web/key_input_web.h"

// `key` and `code` as a KeyboardEvent would name them ("ArrowUp" and "ArrowUp", "a" and "KeyA",
// "é" and ""). Returns 1 when the key was taken, 0 when nothing takes it.
extern "C" EMSCRIPTEN_KEEPALIVE int vapora_press_key(const char* key, const char* code) {
    return web_take_key(key, code, false, false, false, false) ? 1 : 0;
}
