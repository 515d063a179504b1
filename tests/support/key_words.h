// The BIOS key words that tests type, under the short names the tests use; the words are the
// platform's own, so a test types exactly what a host would hand over.
#pragma once

#include <cstdint>

#include "platform/keymap.h"

constexpr uint16_t keyDown = keyWordDown;
constexpr uint16_t keyUp = keyWordUp;
constexpr uint16_t keyLeft = keyWordLeft;
constexpr uint16_t keyRight = keyWordRight;
constexpr uint16_t keyEnter = keyWordEnter;
constexpr uint16_t keyEsc = keyWordEsc;
constexpr uint16_t keyF1 = function_key_word(1);
constexpr uint16_t keyF2 = function_key_word(2);
constexpr uint16_t keyBackspace = keyWordBackspace;
