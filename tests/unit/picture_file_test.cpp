// Pictures are written whole or not at all: the next free name never replaces a file, a full
// disk or a device that refuses the bytes gives an error and leaves no partial file, and a
// picture that replaces another leaves the old one as it was when it fails.
#include "hosts/common/picture_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "display/graphics.h"
#include "hosts/common/page_picture.h"
#include "hosts/common/save_picture.h"

namespace {

constexpr int skipStatus = 77;

// Print Screen's save of page 0 as it is now.
int save_page_0(std::string& name) {
    const std::unique_ptr<PageCopy> copy(new PageCopy);
    page_copy_take(0, *copy);
    return save_next_picture(*copy, name);
}

std::set<std::string> files_in(const std::string& directory) {
    std::set<std::string> names;
    if (DIR* dir = opendir(directory.c_str())) {
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(dir);
    }
    return names;
}

std::vector<uint8_t> file_bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        int c = 0;
        while ((c = std::fgetc(file)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(file);
    }
    return bytes;
}

// Width and height from a PNG's header; 0 x 0 when it is not one.
std::pair<uint32_t, uint32_t> png_size(const std::vector<uint8_t>& png) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 24 || !std::equal(signature, signature + 8, png.begin())) return {0, 0};
    auto word = [&](size_t at) {
        return static_cast<uint32_t>(png[at]) << 24 | static_cast<uint32_t>(png[at + 1]) << 16 |
               static_cast<uint32_t>(png[at + 2]) << 8 | png[at + 3];
    };
    return {word(16), word(20)};
}

// A fresh directory, made current for the test and removed with its files afterwards.
class PictureDirectory : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vapora-pictures-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        ASSERT_TRUE(getcwd(previous, sizeof previous));
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(previous), 0);
        for (const std::string& name : files_in(directory))
            unlink((directory + "/" + name).c_str());
        rmdir(directory.c_str());
    }
    std::string directory;
    char previous[4096] = {};
};

TEST_F(PictureDirectory, SavedPicturesTakeTheNextFreeNameAndAre1280x960) {
    graphics_reset();
    // A file already there, and a gap: the gap is taken, and nothing is replaced.
    const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
    ASSERT_EQ(write_file_replacing("vapora-000.png", mine), 0);
    ASSERT_EQ(write_file_replacing("vapora-002.png", mine), 0);
    std::string first, second;
    ASSERT_EQ(save_page_0(first), 0);
    ASSERT_EQ(save_page_0(second), 0);
    EXPECT_EQ(first, "vapora-001.png");
    EXPECT_EQ(second, "vapora-003.png");
    EXPECT_EQ(file_bytes("vapora-000.png"), mine);
    EXPECT_EQ(file_bytes("vapora-002.png"), mine);
    const auto size = png_size(file_bytes(second));
    EXPECT_EQ(size.first, static_cast<uint32_t>(pictureWidth));
    EXPECT_EQ(size.second, static_cast<uint32_t>(pictureHeight));
    EXPECT_EQ(files_in(directory), (std::set<std::string>{"vapora-000.png", "vapora-001.png",
                                                           "vapora-002.png", "vapora-003.png"}));
}

TEST_F(PictureDirectory, ReplacingWritesTheWholeFileAndLeavesNoTemporary) {
    const std::vector<uint8_t> old = {1, 2, 3}, replacement(100000, 7);
    ASSERT_EQ(write_file_replacing("shot.png", old), 0);
    ASSERT_EQ(write_file_replacing("shot.png", replacement), 0);
    EXPECT_EQ(file_bytes("shot.png"), replacement);
    // A link is followed: the file it names gets the new bytes, the link stays.
    ASSERT_EQ(symlink("shot.png", "link.png"), 0);
    ASSERT_EQ(write_file_replacing("link.png", old), 0);
    struct stat status {};
    ASSERT_EQ(lstat("link.png", &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(file_bytes("shot.png"), old);
    EXPECT_EQ(files_in(directory), (std::set<std::string>{"link.png", "shot.png"}));
}

TEST_F(PictureDirectory, ANewFileNeverReplacesOneThereAlready) {
    const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'}, other(5000, 9);
    ASSERT_EQ(write_file_new("plot.png", mine), 0);
    EXPECT_EQ(write_file_new("plot.png", other), EEXIST);
    EXPECT_EQ(file_bytes("plot.png"), mine);
    // Not even through a link that points nowhere yet: its target is not created.
    ASSERT_EQ(symlink("target.png", "dangling.png"), 0);
    EXPECT_EQ(write_file_new("dangling.png", other), EEXIST);
    EXPECT_EQ(files_in(directory), (std::set<std::string>{"dangling.png", "plot.png"}));
}

TEST(PictureFile, FailuresThatNeedNoMount) {
    const std::vector<uint8_t> bytes(5000, 1);
    struct Case {
        const char* path;
        int error;
    };
    const Case cases[] = {{"/dev/full", ENOSPC}, {"/nonexistent-directory/shot.png", ENOENT}};
    for (const Case& c : cases)
        EXPECT_EQ(write_file_replacing(c.path, bytes), c.error) << c.path;
    struct stat status {};
    ASSERT_EQ(stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device was replaced";
}

// In this (child) process: a private mount namespace with a tmpfs of the given size mounted at
// a new directory, which becomes current. False where mounts are impossible.
bool enter_private_tmpfs(const char* size) {
    // Root needs only the mount namespace; anyone else may get one inside a user namespace.
    if (unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = getuid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        const int fd = open("/proc/self/uid_map", O_WRONLY);
        const std::string map = "0 " + std::to_string(uid) + " 1\n";
        const bool mapped = fd >= 0 && write(fd, map.data(), map.size()) ==
                                           static_cast<ssize_t>(map.size());
        if (fd >= 0) close(fd);
        if (!mapped) return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    char pattern[] = "/tmp/vapora-full-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    const std::string options = std::string("size=") + size;
    if (mount("vapora-test", pattern, "tmpfs", 0, options.c_str()) != 0) return false;
    return chdir(pattern) == 0;
}

// Fills the current directory's file system to the last block.
void fill_disk() {
    const int fd = open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    static const char block[4096] = {};
    while (fd >= 0 && write(fd, block, sizeof block) > 0) {
    }
    while (fd >= 0 && write(fd, block, 1) > 0) {
    }
    if (fd >= 0) close(fd);
}

// The checks on a full disk, run in the child; the number of failed checks is its status.
int full_disk_checks() {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "full disk: %s\n", what);
            ++failures;
        }
    };
    graphics_reset();
    std::vector<uint8_t> old(static_cast<size_t>(pictureWidth) * pictureHeight * 3, 0);
    page_picture_rgb(0, pictureWidth, pictureHeight, old.data());
    check(write_png_file("shot.png", old.data(), pictureWidth, pictureHeight) == 0,
          "the first shot fits");
    const std::vector<uint8_t> before = file_bytes("shot.png");
    fill_disk();
    // A page of noise does not compress: far more than the disk has left.
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            graphics.pages[0][y][x] = static_cast<uint8_t>((x * 7 + y * 13 + x * y) % 16);
    std::string name;
    check(save_page_0(name) == ENOSPC, "Print Screen's picture fails with ENOSPC");
    check(name.empty(), "no name is reported");
    std::vector<uint8_t> rgb(static_cast<size_t>(pictureWidth) * pictureHeight * 3, 0);
    page_picture_rgb(0, pictureWidth, pictureHeight, rgb.data());
    check(write_png_file("shot.png", rgb.data(), pictureWidth, pictureHeight) == ENOSPC,
          "a replacing shot fails with ENOSPC");
    check(file_bytes("shot.png") == before, "the old shot is kept whole");
    check(files_in(".") == std::set<std::string>{"filler", "shot.png"},
          "no partial or temporary file is left");
    return failures;
}

TEST(PictureFile, AFullDiskLeavesNoPartialFile) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!enter_private_tmpfs("256k")) _exit(skipStatus);
        _exit(full_disk_checks());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == skipStatus)
        GTEST_SKIP() << "no private mount namespace here (unshare or mount refused): the "
                        "full-disk case was not run";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks, see the lines above";
}

} // namespace
