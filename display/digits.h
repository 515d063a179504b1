// The digit images of the axis numbers, read whole from the digit file at start-up.
#pragma once

#include <cstdint>

constexpr uint32_t digitImageBytes = 60;                  // one 8x14 image
constexpr uint32_t digitFileBytes = 10 * digitImageBytes; // the images of 0 to 9

extern uint8_t* digitImages;
extern uint32_t digitImagesBytes; // length of the buffer digitImages points to
extern uint8_t* digitScratch;

void load_digit_images();
// The file in a new buffer, its length stored in *lengthBytes when given. A file that cannot be
// opened, or cannot supply minimumBytes, ends the program with -2; no memory for its contents
// ends it with -1. Of a file longer than readFileLimitBytes only that many bytes are kept (the
// length checks still see its whole length), so a huge or sparse file costs no more memory.
constexpr uint32_t readFileLimitBytes = 0x10000;
uint8_t* read_whole_file(const char* name, uint32_t minimumBytes = 0,
                         uint32_t* lengthBytes = nullptr);
void draw_number(int16_t x, int16_t y, uint16_t value);
