// Pop-up boxes, message boxes and drop-down selection lists drawn over the page on view; each
// saves the pixels it covers and puts them back when it closes.
#pragma once

#include <cstdint>

extern int16_t listEscaped;
extern int16_t helpRequested;

void* box_open(int16_t column, int16_t row, int16_t width, int16_t height, int16_t colour);
void box_close(int16_t column, int16_t row, void* image);
void message_box(const char* text);
// A key of the dialogs: the scan code of an extended key, else the character folded to lower
// case; both share one set of values.
int read_dialog_key();
uint16_t widest_item(const char* const* items, int16_t count);
uint16_t list_prepare(const char* const* items, int16_t count);
void* list_open(int16_t column, int16_t count, const char* const* items, int16_t width);
void* bar_alloc(int16_t width);
void bar_show(int16_t column, int16_t line, int16_t width, void* bar);
void bar_hide(int16_t column, int16_t line, void* bar);
int16_t list_select(int16_t last, int16_t column, int16_t start, int16_t width, void* bar,
                    int16_t drawStartBar);
void list_close(int16_t column, void* listImage, void* bar);
void mark_column(const uint8_t* flags, int16_t column, int16_t firstRow, int16_t count);
