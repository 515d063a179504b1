/*
 * Writes finished RGB pixels as a PNG under a name that must be new, and finds free numbered
 * names. The encoder sends its bytes through a callback into a temporary file, which is checked
 * and closed before it gets the asked name. Each failure after the temporary file is made removes
 * it and leaves one line in error.
 */
#include "plot/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

void write_to_file(void* context, void* data, int size) {
    // The count fwrite returns is not looked at here: a failed write sets the stream's error flag,
    // which write_new_png tests with ferror.
    std::fwrite(data, 1, static_cast<size_t>(size), static_cast<FILE*>(context));
}

} // namespace

bool write_new_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                   std::string& error) {
    // Written beside the file under another name, then linked into place: a half-written
    // picture never carries the name, and an existing file is never replaced.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the picture gets the permissions of any new file.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives the
    // picture 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        error = path + ": cannot be written: " + std::strerror(errno);
        // Without a stream the descriptor is still ours to close; later fclose closes it.
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    const int written =
        stbi_write_png_to_func(write_to_file, file, width, height, 3, rgb.data(), width * 3);
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int savedErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        error = path + ": cannot be written: " + std::strerror(savedErrno ? savedErrno : EIO);
        unlink(temporary.c_str());
        return false;
    }
    // link fails with EEXIST on a name already taken, where rename would replace the file.
    if (link(temporary.c_str(), path.c_str()) != 0) {
        error = errno == EEXIST ? path + ": exists already; it is not replaced"
                                : path + ": cannot be written: " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    unlink(temporary.c_str());
    return true;
}

std::string next_free_plot_name() {
    for (int number = 0; number < 1000; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "vapora-plot-%03d.png", number);
        // Only ENOENT counts as free; any other error moves on to the next number.
        if (access(name, F_OK) != 0 && errno == ENOENT) return name;
    }
    return "";
}
