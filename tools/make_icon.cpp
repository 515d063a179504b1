// make-icon SIZE FILE: writes the program's icon, SIZE by SIZE pixels (16 to 256), as a PNG,
// for the installed icons and anything else that needs the icon as a file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/common/icon.h"
#include "hosts/common/picture_file.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
    standard_streams_open();
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < iconMinSize || size > iconMaxSize) {
        std::fprintf(stderr, "usage: make-icon SIZE FILE (SIZE from %d to %d)\n", iconMinSize,
                     iconMaxSize);
        return 2;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
    icon_draw(size, rgba.data());
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(size) * size * 3);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), rgba.begin() + static_cast<long>(i),
                   rgba.begin() + static_cast<long>(i) + 3);
    const int error = write_png_file(argv[2], rgb.data(), size, size);
    if (error != 0) {
        std::fprintf(stderr, "make-icon: cannot write %s: %s\n", argv[2], std::strerror(error));
        return 1;
    }
    return 0;
}
