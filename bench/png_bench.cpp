// The pictures' PNG encoding against zlib at level 6 for the same pixels: for each PNG named on
// the command line (the window's Print Screen pictures, made by bench/run_all.sh with the replay's
// shot43), the bytes and the time of encode_png, and of a plain PNG of the same RGB rows,
// unfiltered, deflated by zlib at its default level 6 (what a script language's zlib gives).
// Times are the min, median and max of ROUNDS encodings, in milliseconds.
//
//   png-bench [--rounds N] PICTURE.png...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <string>
#include <vector>
#include <zlib.h>

#include "hosts/common/png_encode.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool read_picture(const char* path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    const bool done = png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return done;
}

// The size of a PNG of picture's RGB rows, unfiltered, deflated at zlib's level 6: the
// compressed rows and the fixed chunks around them (signature, IHDR, IDAT's frame, IEND).
size_t zlib_level6_png(const Picture& picture, std::vector<uint8_t>& raw,
                       std::vector<uint8_t>& packed) {
    const size_t stride = static_cast<size_t>(picture.width) * 3;
    raw.resize((stride + 1) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        raw[(stride + 1) * y] = 0;
        std::memcpy(&raw[(stride + 1) * y + 1], &picture.rgb[stride * y], stride);
    }
    uLongf size = compressBound(raw.size());
    packed.resize(size);
    if (compress2(packed.data(), &size, raw.data(), raw.size(), 6) != Z_OK) return 0;
    constexpr size_t chunks = 8 + 25 + 12 + 12;
    return size + chunks;
}

struct Times {
    double min = 0, median = 0, max = 0;
};

template <typename Encode> Times time_rounds(int rounds, Encode encode) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        encode();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return Times{ms.front(), ms[ms.size() / 2], ms.back()};
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 15, first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--rounds") == 0) {
        rounds = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: png-bench [--rounds N] PICTURE.png...\n");
        return 2;
    }
    std::printf("%-28s %9s %9s %6s %21s %21s\n", "picture", "bytes", "zlib 6", "ratio",
                "ms min/median/max", "zlib 6 ms");
    for (int i = first; i < argc; ++i) {
        Picture picture;
        if (!read_picture(argv[i], picture)) {
            std::fprintf(stderr, "png-bench: cannot read %s\n", argv[i]);
            return 1;
        }
        std::vector<uint8_t> png, raw, packed;
        size_t reference = 0;
        const Times ours = time_rounds(
            rounds, [&] { encode_png(picture.rgb.data(), picture.width, picture.height, png); });
        const Times level6 =
            time_rounds(rounds, [&] { reference = zlib_level6_png(picture, raw, packed); });
        if (png.empty() || reference == 0) {
            std::fprintf(stderr, "png-bench: %s: an encoding failed\n", argv[i]);
            return 1;
        }
        std::string name = argv[i];
        name = name.substr(name.rfind('/') + 1);
        char oursText[32], level6Text[32];
        std::snprintf(oursText, sizeof oursText, "%.1f/%.1f/%.1f", ours.min, ours.median, ours.max);
        std::snprintf(level6Text, sizeof level6Text, "%.1f/%.1f/%.1f", level6.min, level6.median,
                      level6.max);
        std::printf("%-28s %9zu %9zu %6.2f %21s %21s\n", name.c_str(), png.size(), reference,
                    static_cast<double>(png.size()) / static_cast<double>(reference), oursText,
                    level6Text);
    }
    return 0;
}
