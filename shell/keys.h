// Reading keys and acting on them.
#pragma once

#include <cstdint>

int16_t read_key();
int16_t key_dispatch();
