// Reading keys and acting on them.
#pragma once

#include <cstdint>

extern int16_t activeMenuKey;

int16_t read_key();
int16_t key_dispatch();
