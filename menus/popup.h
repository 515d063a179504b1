// Pop-up boxes and message boxes drawn over the page on view, and the key a dialog reads; each
// box saves the pixels it covers and puts them back when it closes. The drop-down lists are in
// menus/lists.h.
#pragma once

#include <cstdint>

void* box_open(int16_t column, int16_t row, int16_t width, int16_t height, int16_t colour);
void box_close(int16_t column, int16_t row, void* image);
void message_box(const char* text);
// A key of the dialogs: the scan code of an extended key, else the character folded to lower
// case; both share one set of values.
int read_dialog_key();
// The three key lines of an editor dialog (choose a row, change its value, finish), from row on.
void draw_editor_keys(int row, int column);
