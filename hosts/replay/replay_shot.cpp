#include "hosts/replay/replay_shot.h"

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
    std::vector<uint8_t> rgb(static_cast<size_t>(pictureWidth) * pictureHeight * 3);
    page_picture_rgb(replay_page_number(page), pictureWidth, pictureHeight, rgb.data());
    return write_png_file(file, rgb.data(), pictureWidth, pictureHeight);
}
