// DOS services: the data-file lookup and allocation with failure injection.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

// Runs a test in a fresh empty directory and returns to the old one afterwards.
class InTemporaryDirectory : public ::testing::Test {
  protected:
    // A failed ASSERT here makes GoogleTest skip the test body but still run TearDown. The old
    // directory is recorded before chdir, because afterwards it could no longer be read back.
    void SetUp() override {
        ASSERT_NE(getcwd(oldDirectory, sizeof oldDirectory), nullptr);
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vapora-dos-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }
    void TearDown() override {
        // The process leaves the directory before it is deleted, so the next test does not start
        // in one that is gone.
        ASSERT_EQ(chdir(oldDirectory), 0);
        const std::string command = "rm -rf '" + directory + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void write_file(const char* name, const char* text) {
        FILE* file = std::fopen(name, "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    }
    static std::string first_line(FILE* file) {
        char line[128] = {};
        // fgets keeps the newline, so callers compare with "here\n". A file with nothing to read
        // gives an empty string.
        if (!std::fgets(line, sizeof line, file)) return std::string();
        return line;
    }

    char oldDirectory[4096] = {};
    std::string directory;
};

using DataFiles = InTemporaryDirectory;

TEST_F(DataFiles, NamesWithADirectoryPartAreRefused) {
    write_file("plain.txt", "here\n");
    ASSERT_EQ(mkdir("sub", 0755), 0);
    write_file("sub/inner.txt", "inner\n");
    // plain.txt and sub/inner.txt do exist, so a null result for their paths comes from the form
    // of the name. "a..b" has no separator and is refused as well.
    for (const char* name : {"./plain.txt", "sub/inner.txt", "sub\\inner.txt", "..", "../x", "a..b",
                             "/etc/passwd", ""}) {
        FILE* file = dos_open_data_file(name);
        EXPECT_EQ(file, nullptr) << name;
        if (file) std::fclose(file);
    }
    EXPECT_EQ(dos_open_data_file(nullptr), nullptr);
    FILE* plain = dos_open_data_file("plain.txt");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(first_line(plain), "here\n");
    std::fclose(plain);
}

TEST_F(DataFiles, CurrentDirectoryComesFirst) {
    write_file("vapora.txt", "ours\n");
    FILE* file = dos_open_data_file("vapora.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(first_line(file), "ours\n");
    std::fclose(file);
}

TEST_F(DataFiles, DirectoriesAreNotFiles) {
    // On Linux, opening a directory for reading can succeed in fopen, so a null result here needs
    // more than a successful open.
    ASSERT_EQ(mkdir("notes.txt", 0755), 0);
    EXPECT_EQ(dos_open_data_file("notes.txt"), nullptr);
}

TEST_F(DataFiles, DataFilesAreFoundBesideTheExecutableAndOthersAreNot) {
    // The build puts vapora.txt, vapora-body.txt and test.tst next to the test executable. A directory of the
    // same name here is passed over, not taken.
    ASSERT_EQ(mkdir("test.tst", 0755), 0);
    for (const char* name : {"vapora.txt", "vapora-body.txt", "test.tst"}) {
        FILE* file = dos_open_data_file(name);
        EXPECT_NE(file, nullptr) << name;
        if (file) std::fclose(file);
    }
    // Only the data files are looked for elsewhere.
    char exe[4096] = {};
    // readlink does not terminate its result. The zeroed array and the byte held back supply the
    // terminator.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string exeName = exe;
    exeName = exeName.substr(exeName.rfind('/') + 1);
    // The executable surely exists beside itself, so null shows that being there is not enough for
    // a name to be found.
    EXPECT_EQ(dos_open_data_file(exeName.c_str()), nullptr);
}

TEST(Allocation, TheNthAllocationFromNowFailsOnce) {
    const struct {
        int nth;
        int failingCall; // 0: none fails
    } cases[] = {{1, 1}, {3, 3}, {0, 0}, {-2, 0}};
    for (const auto& c : cases) {
        dos_fail_allocation(c.nth);
        const uint32_t countBefore = dos_allocation_count();
        for (int call = 1; call <= 5; ++call) {
            void* block = dos_alloc(600);
            // The first and third calls fail in their cases, and the calls after them must succeed
            // again. The null block is still passed to dos_free, which has to accept it.
            EXPECT_EQ(block == nullptr, call == c.failingCall)
                << "nth " << c.nth << " call " << call;
            dos_free(block);
        }
        EXPECT_EQ(dos_allocation_count(), countBefore + 5) << "failures count as allocations";
    }
}

TEST(Allocation, APlannedFailureCanBeCancelled) {
    dos_fail_allocation(2);
    dos_fail_allocation(0);
    // Three calls go past the second, where the cancelled failure would have struck.
    for (int call = 0; call < 3; ++call) {
        void* block = dos_alloc(16);
        EXPECT_NE(block, nullptr);
        dos_free(block);
    }
    void* empty = dos_alloc(0); // a zero-byte request still gives a block to free
    EXPECT_NE(empty, nullptr);
    dos_free(empty);
}

} // namespace
