// PNG encoding in memory, so that every picture the programs write or hand to the browser is
// made the same way.
#pragma once

#include <cstdint>
#include <vector>

// Encodes width x height RGB pixels (3 bytes each, rows of width * 3 bytes) as a PNG into png.
// False when the encoder cannot get the memory it needs.
bool encode_png(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& png);
