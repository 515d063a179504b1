/*
 * Renders one page, as raw RGB or as finished PNG bytes, and returns the result of the function
 * that writes the file.
 */
#include "hosts/replay/replay_shot.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include "display/graphics.h"
#include "hosts/common/page_picture.h"
#include "hosts/common/picture_file.h"
#include "hosts/replay/replay_text_view.h"

int write_replay_shot(int page, const char* file) {
    std::vector<uint8_t> rgb(static_cast<size_t>(screenWidth) * screenHeight * 3);
    page_rgb(replay_page_number(page), rgb.data());
    return write_png_file(file, rgb.data(), screenWidth, screenHeight);
}

int write_replay_shot43(int page, const char* file) {
    std::vector<uint8_t> png;
    // page_picture_png tells only success or failure, so any failure is reported as ENOMEM.
    if (!page_picture_png(replay_page_number(page), png)) return ENOMEM;
    return write_file_replacing(file, png);
}
