// The BIOS key words (scan code in the high byte, character in the low byte) that tests type.
#pragma once

#include <cstdint>

constexpr uint16_t keyDown = 0x5000;
constexpr uint16_t keyUp = 0x4800;
constexpr uint16_t keyLeft = 0x4B00;
constexpr uint16_t keyRight = 0x4D00;
constexpr uint16_t keyEnter = 0x1C0D;
constexpr uint16_t keyEsc = 0x011B;
constexpr uint16_t keyF1 = 0x3B00;
constexpr uint16_t keyF2 = 0x3C00;
constexpr uint16_t keyBackspace = 0x0E08;
