// Writing the picture: PNG, to a file that did not exist before (a file is never replaced).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height RGB bytes to `path`, which must not exist yet. False with `error` set.
bool write_new_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                   std::string& error);
// The first of vapora-plot-000.png .. vapora-plot-999.png that does not exist, "" when none.
std::string next_free_plot_name();
