// Keys into the program from the page: the canvas's keyboard and the page's touch keys both come
// in here, so that a tapped key does what the keyboard's does, in a lesson too.
#pragma once

// One key as a KeyboardEvent names it (`key` and `code`, UTF-8) with its modifiers: a lesson's
// own key (Next, Back, Stop, an answer), or the BIOS word of the key map put into the keyboard
// ring, waking a waiting program. False when neither takes it and the browser may act on it.
bool web_take_key(const char* key, const char* code, bool shift, bool ctrl, bool alt, bool meta);
