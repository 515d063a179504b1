// Reading keys and acting on them.
#pragma once

#include <cstdint>

// The inspired setting's step: one press of Up or Down, 0.1 MAC of every agent.
constexpr double inspiredStep = 0.001;

int16_t read_key();
int16_t key_dispatch();
