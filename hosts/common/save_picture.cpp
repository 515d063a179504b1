#include "hosts/common/save_picture.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include "hosts/common/page_picture.h"
#include "hosts/common/picture_file.h"
#include "hosts/common/png_encode.h"

int save_next_picture(int page, std::string& name) {
    name.clear();
    std::vector<uint8_t> rgb(static_cast<size_t>(pictureWidth) * pictureHeight * 3, 0);
    page_picture_rgb(page, pictureWidth, pictureHeight, rgb.data());
    std::vector<uint8_t> png;
    if (!encode_png(rgb.data(), pictureWidth, pictureHeight, png)) return ENOMEM;
    return write_file_next_free("vapora-", ".png", png, name);
}
