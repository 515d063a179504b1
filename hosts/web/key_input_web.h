// Keys into the program from the page: the canvas's keyboard and the page's touch keys both come
// in here.
#pragma once

#include <cstdint>

// Puts one BIOS key word into the keyboard ring and wakes a waiting program.
void web_put_key(uint16_t word);
