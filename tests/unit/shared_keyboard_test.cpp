// The keyboard buffer shared through a file: what is taken as one, what is refused (and never
// followed or written), and that the ring then lives in the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/shared_keyboard.h"
#include "tests/support/test_host.h"

namespace {

// What a launcher leaves: head 0x1E, tail 0x20, Enter in the first slot.
const uint8_t primedArea[keyboardAreaBytes] = {0x1E, 0, 0x20, 0, 0x0D, 0x00};

class SharedKeyboard : public ::testing::Test {
  protected:
    std::string directory;

    void SetUp() override {
        test_host_reset();
        std::string pattern = ::testing::TempDir() + "vapora-shared-keyboard-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        unsetenv(sharedKeyboardVariable);
    }

    void TearDown() override {
        keyboard_detach_shared();
        unsetenv(sharedKeyboardVariable);
        std::string command = "rm -rf '" + directory + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string path(const char* name) const { return directory + "/" + name; }

    // A file holding the given bytes, with the given mode.
    std::string make_file(const char* name, const uint8_t* bytes, size_t count,
                          mode_t mode = 0600) const {
        const std::string file = path(name);
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, bytes, count), static_cast<ssize_t>(count));
        close(fd);
        chmod(file.c_str(), mode);
        return file;
    }

    std::string make_buffer(const char* name = "keyboard", mode_t mode = 0600) const {
        return make_file(name, primedArea, sizeof primedArea, mode);
    }

    static std::string contents(const std::string& file) {
        std::string bytes;
        // O_NONBLOCK: a FIFO among the refused files must not hold the test up.
        const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK);
        char buffer[64];
        ssize_t got = 0;
        while (fd >= 0 && (got = read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<size_t>(got));
        if (fd >= 0) close(fd);
        return bytes;
    }
};

TEST_F(SharedKeyboard, RingLivesInTheFileBothWays) {
    const std::string file = make_buffer();
    ASSERT_TRUE(keyboard_attach_shared(file.c_str()));

    EXPECT_EQ(keyboard_ring_count(), 1);
    EXPECT_EQ(keyboard_ring_take(), 0x000D); // the launcher's Enter, as a key
    ASSERT_TRUE(keyboard_ring_put(keyWordEsc));
    keyboard_convert_escapes();
    std::string bytes = contents(file);
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(bytes[0], 0x20);                              // head moved past the Enter
    EXPECT_EQ(bytes[2], 0x22);                              // tail past the new key
    EXPECT_EQ(bytes.substr(6, 2), std::string("\x20\x39")); // the Esc became a space

    // A word another program writes into the file is read here.
    const int fd = open(file.c_str(), O_WRONLY);
    const uint8_t typed[4] = {0x61, 0x1E, 0x24, 0x00}; // 'a' in the third slot, tail after it
    ASSERT_EQ(pwrite(fd, typed, 2, 0x22 - 0x1A), 2);
    ASSERT_EQ(pwrite(fd, typed + 2, 2, 2), 2);
    close(fd);
    EXPECT_EQ(keyboard_ring_take(), keyWordSpace);
    EXPECT_EQ(keyboard_ring_take(), 0x1E61);

    keyboard_detach_shared();
    EXPECT_TRUE(keyboard_ring_empty()); // the private ring, untouched all along
}

TEST_F(SharedKeyboard, WhatIsNotABufferOfThisUserIsRefusedAndLeftAlone) {
    const std::string good = make_buffer("good");
    uint8_t longer[37] = {0x1E, 0, 0x20, 0, 0x0D};
    ASSERT_EQ(symlink(good.c_str(), path("link").c_str()), 0);
    ASSERT_EQ(mkdir(path("directory").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0); // the open must not wait for a writer
    const struct {
        const char* what;
        std::string file;
    } refused[] = {
        {"relative path", "keyboard"},
        {"empty path", ""},
        {"missing file", path("missing")},
        {"symbolic link to a good buffer", path("link")},
        {"directory", path("directory")},
        {"fifo", path("fifo")},
        {"35 bytes", make_file("short", primedArea, 35)},
        {"37 bytes", make_file("long", longer, 37)},
        {"empty file", make_file("empty", primedArea, 0)},
        {"writable by the group", make_buffer("group", 0620)},
        {"writable by others", make_buffer("others", 0606)},
        // Root opens these for writing all the same.
        {"read-only for its owner", make_buffer("read-only", 0444)},
        {"not readable by its owner", make_buffer("write-only", 0200)},
        {"path through a file", good + "/keyboard"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.what);
        const std::string before = contents(row.file);
        EXPECT_FALSE(keyboard_attach_shared(row.file.c_str()));
        EXPECT_TRUE(keyboard_ring_empty()); // still the private ring
        EXPECT_EQ(contents(row.file), before);
    }
    EXPECT_FALSE(keyboard_attach_shared(nullptr));
    EXPECT_EQ(contents(good), std::string(primedArea, primedArea + 36));
}

// Any program of the user may cut the file short while it is in use: the ring goes on from
// what the file last held, with one line on standard error, and the file is not written again.
TEST_F(SharedKeyboard, FileCutShortInUseLeavesTheRingWorking) {
    const std::string file = make_buffer();
    ASSERT_TRUE(keyboard_attach_shared(file.c_str()));
    ASSERT_EQ(truncate(file.c_str(), 0), 0);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(keyboard_ring_take(), 0x000D); // the Enter it last read
    ASSERT_TRUE(keyboard_ring_put(keyWordEsc));
    keyboard_convert_escapes();
    EXPECT_EQ(keyboard_ring_take(), keyWordSpace);
    EXPECT_TRUE(keyboard_ring_empty());
    const std::string complaint = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(complaint, "vapora: the keyboard buffer file cannot be read (its length has "
                         "changed); the keys stay in this program\n");
    EXPECT_EQ(contents(file), "");
}

// A restart's hand-over is removed by the new run; a file merely named as one is kept.
TEST_F(SharedKeyboard, OnlyTheProgramsOwnHandOverIsRemoved) {
    const char* const handOver = "VAPORA_KEYBOARD_HANDOVER";
    const std::string ownMark = std::to_string(getpid());
    ASSERT_EQ(mkdir(path("vapora-keyboard-a").c_str(), 0700), 0); // as a launcher names its own
    ASSERT_EQ(mkdir(path("vapora-keys-b").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(path("vapora-keys-c").c_str(), 0755), 0);
    const struct {
        const char* what;
        std::string file;
        std::string mark;
    } kept[] = {
        {"an inherited mark", make_buffer("vapora-keys-b/keyboard"), "1"},
        {"a launcher's buffer", make_buffer("vapora-keyboard-a/keyboard"), ownMark},
        {"another file name", make_buffer("vapora-keys-b/other"), ownMark},
        {"a directory others may enter", make_buffer("vapora-keys-c/keyboard"), ownMark},
    };
    for (const auto& row : kept) {
        SCOPED_TRACE(row.what);
        setenv(sharedKeyboardVariable, row.file.c_str(), 1);
        setenv(handOver, row.mark.c_str(), 1);
        keyboard_attach_shared_from_environment();
        EXPECT_EQ(keyboard_ring_count(), 1); // used as a buffer all the same
        EXPECT_EQ(contents(row.file).size(), 36u);
        EXPECT_EQ(std::getenv(handOver), nullptr); // not handed on to another program
        keyboard_detach_shared();
    }

    // The real one: a key left in the private ring goes over, and the file and its directory go.
    setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
    unsetenv(sharedKeyboardVariable);
    keyboard_reset();
    ASSERT_TRUE(keyboard_ring_put(0x1E61));
    keyboard_hand_over_before_exec();
    const char* named = std::getenv(sharedKeyboardVariable);
    ASSERT_NE(named, nullptr);
    const std::string file = named;
    EXPECT_EQ(std::getenv(handOver), ownMark);
    keyboard_reset();
    keyboard_attach_shared_from_environment();
    EXPECT_EQ(keyboard_ring_take(), 0x1E61);
    EXPECT_NE(access(file.c_str(), F_OK), 0);
    EXPECT_NE(access(file.substr(0, file.rfind('/')).c_str(), F_OK), 0);
    EXPECT_EQ(std::getenv(sharedKeyboardVariable), nullptr);
    EXPECT_EQ(std::getenv(handOver), nullptr);
    unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(SharedKeyboard, FileOfAnotherUserIsRefused) {
    if (getuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    const std::string file = make_buffer();
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(keyboard_attach_shared(file.c_str()));
    EXPECT_TRUE(keyboard_ring_empty());
}

TEST_F(SharedKeyboard, RefusedFileKeepsTheBufferAlreadyAttached) {
    const std::string first = make_buffer("first");
    ASSERT_TRUE(keyboard_attach_shared(first.c_str()));
    EXPECT_FALSE(keyboard_attach_shared(path("missing").c_str()));
    EXPECT_EQ(keyboard_ring_take(), 0x000D);
    EXPECT_EQ(contents(first)[0], 0x20);
}

TEST_F(SharedKeyboard, EnvironmentNamesTheBuffer) {
    const std::string file = make_buffer();
    const struct {
        const char* what;
        const char* value; // nullptr: unset
        bool attached;
        bool complains;
    } rows[] = {
        {"unset", nullptr, false, false},
        {"empty", "", false, false},
        {"a good buffer", file.c_str(), true, false},
        {"no buffer", "/nonexistent/keyboard", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.value)
            setenv(sharedKeyboardVariable, row.value, 1);
        else
            unsetenv(sharedKeyboardVariable);
        ::testing::internal::CaptureStderr();
        keyboard_attach_shared_from_environment();
        const std::string complaint = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(keyboard_ring_count(), row.attached ? 1 : 0);
        EXPECT_EQ(!complaint.empty(), row.complains) << complaint;
        if (row.complains) {
            EXPECT_NE(complaint.find(sharedKeyboardVariable), std::string::npos);
            EXPECT_EQ(complaint.back(), '\n');
        }
        keyboard_detach_shared();
    }
}

} // namespace
