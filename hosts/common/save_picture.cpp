/*
 * Encodes the page copy in memory first, so a failed encoding returns before any file is written.
 */
#include "hosts/common/save_picture.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include "hosts/common/page_picture.h"
#include "hosts/common/picture_file.h"

int save_next_picture(const PageCopy& copy, std::string& name) {
    name.clear();
    std::vector<uint8_t> png;
    if (!page_copy_png(copy, png)) return ENOMEM;
    return write_file_next_free(pictureNamePrefix, pictureNameSuffix, png, name);
}
