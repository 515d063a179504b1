#include "hosts/common/picture_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hosts/common/png_encode.h"

namespace {

constexpr int lastNumber = 9999;

int write_all(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        done += static_cast<size_t>(written);
    }
    return 0;
}

// Writes and closes fd, then, for a file, makes sure its blocks are really there: on a full
// disk a file system may accept the writes and fail later.
int write_and_close(int fd, const std::vector<uint8_t>& bytes, bool regularFile) {
    int error = write_all(fd, bytes);
    if (error == 0 && regularFile && fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

// The directory part of path with its slash ("" for the current directory).
std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates a new, empty temporary file in directory; its name goes into temporary.
int create_temporary(const std::string& directory, std::string& temporary, int& fd) {
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char leaf[64] = {};
        std::snprintf(leaf, sizeof leaf, ".vapora-picture-%ld-%u.tmp", static_cast<long>(getpid()),
                      serial++);
        temporary = directory + leaf;
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Writes bytes to a new temporary file in directory; on failure nothing is left behind.
int write_temporary(const std::string& directory, const std::vector<uint8_t>& bytes,
                    std::string& temporary) {
    int fd = -1;
    int error = create_temporary(directory, temporary, fd);
    if (error != 0) return error;
    error = write_and_close(fd, bytes, true);
    if (error != 0) unlink(temporary.c_str());
    return error;
}

} // namespace

int write_file_replacing(const char* path, const std::vector<uint8_t>& bytes) {
    std::string target = path;
    struct stat status {};
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        // A device or a pipe cannot be renamed over; it is written as it is.
        const int fd = open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0) return errno;
        return write_and_close(fd, bytes, false);
    }
    // A link to a file: the file it names is replaced, not the link.
    struct stat linkStatus {};
    if (lstat(path, &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode)) {
        char resolved[PATH_MAX] = {};
        if (realpath(path, resolved)) target = resolved;
    }
    std::string temporary;
    const int error = write_temporary(directory_of(target), bytes, temporary);
    if (error != 0) return error;
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        unlink(temporary.c_str());
        return renameError;
    }
    return 0;
}

int write_file_new(const char* path, const std::vector<uint8_t>& bytes) {
    // The name is claimed first by creating it, so no other file is ever replaced; the
    // complete file is then renamed over the empty claim.
    const int claim = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (claim < 0) return errno;
    close(claim);
    std::string temporary;
    int error = write_temporary(directory_of(path), bytes, temporary);
    if (error == 0 && rename(temporary.c_str(), path) != 0) {
        error = errno;
        unlink(temporary.c_str());
    }
    if (error != 0) unlink(path);
    return error;
}

int write_file_next_free(const char* prefix, const char* suffix, const std::vector<uint8_t>& bytes,
                         std::string& name) {
    name.clear();
    for (int number = 0; number <= lastNumber; ++number) {
        char candidate[256] = {};
        std::snprintf(candidate, sizeof candidate, "%s%03d%s", prefix, number, suffix);
        const int error = write_file_new(candidate, bytes);
        if (error == EEXIST) continue;
        if (error == 0) name = candidate;
        return error;
    }
    return EEXIST;
}

std::string no_free_name_text(const char* prefix, const char* suffix) {
    return std::string("no free name is left: every one from ") + prefix + "000" + suffix +
           " to " + prefix + std::to_string(lastNumber) + suffix + " is taken";
}

int write_png_file(const char* path, const uint8_t* rgb, int width, int height) {
    std::vector<uint8_t> png;
    if (!encode_png(rgb, width, height, png)) return ENOMEM;
    return write_file_replacing(path, png);
}
