// Drop-down selection lists hanging from the top edge of the page on view, and the inverted bar
// that the keyboard moves over their lines; a list saves the pixels it covers and puts them back
// when it closes.
#pragma once

#include <cstdint>

// How the last list_select ended: listEscaped is 1 after Esc, F1 or h; helpRequested 1 after F1
// or h.
extern int16_t listEscaped;
extern int16_t helpRequested;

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
