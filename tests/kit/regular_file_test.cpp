// The kit reads a game file whole only when it is a regular file no larger than its cap: a
// folder, a FIFO, a device or a file too large is refused at once, with the reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixture_files.hpp"
#include "regular_file.hpp"

namespace fs = std::filesystem;

namespace {

struct RefusedCase {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // makes the file, returns its path
    std::size_t maxBytes;
    std::string reason;
};

std::string plainFile(const TempDir& dir) { return dir.write("plain.bin", "0123456789"); }

std::string aFolder(const TempDir& dir)
{
    fs::create_directory(dir.path / "folder");
    return (dir.path / "folder").string();
}

std::string aFifo(const TempDir& dir)
{
    std::string path = (dir.path / "fifo").string();
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
}

std::string aLinkToDevZero(const TempDir& dir)
{
    fs::create_symlink("/dev/zero", dir.path / "zero");
    return (dir.path / "zero").string();
}

std::string nothing(const TempDir& dir) { return (dir.path / "missing").string(); }

std::string noPath(const TempDir&) { return {}; }

class RefusedFileTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFileTest, IsRefusedWithItsReasonAndNoBytes)
{
    TempDir dir;
    std::string path = GetParam().make(dir);
    std::vector<unsigned char> bytes{1, 2, 3};
    EXPECT_EQ(kitcore::readRegularFile(path, GetParam().maxBytes, bytes), GetParam().reason);
    EXPECT_TRUE(bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedFileTest,
    ::testing::Values(
        RefusedCase{.name = "Folder", .make = aFolder, .maxBytes = 100, .reason = "not a regular file"},
        RefusedCase{.name = "FifoWithNoWriter", .make = aFifo, .maxBytes = 100, .reason = "not a regular file"},
        RefusedCase{.name = "LinkToDevZero", .make = aLinkToDevZero, .maxBytes = 100, .reason = "not a regular file"},
        RefusedCase{.name = "Missing", .make = nothing, .maxBytes = 100, .reason = "No such file or directory"},
        RefusedCase{.name = "NoPathResolved", .make = noPath, .maxBytes = 100, .reason = "no such file"},
        RefusedCase{.name = "OneByteOverTheCap", .make = plainFile, .maxBytes = 9, .reason = "file too large (over 9 bytes)"}),
    [](const ::testing::TestParamInfo<RefusedCase>& row) { return std::string(row.param.name); });

TEST(RegularFileTest, ReadsAFileOfExactlyTheCapWhole)
{
    TempDir dir;
    std::vector<unsigned char> bytes;
    EXPECT_EQ(kitcore::readRegularFile(plainFile(dir), 10, bytes), "");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
}

TEST(RegularFileTest, ReadsAnEmptyFile)
{
    TempDir dir;
    std::vector<unsigned char> bytes{7};
    EXPECT_EQ(kitcore::readRegularFile(dir.write("empty", ""), 10, bytes), "");
    EXPECT_TRUE(bytes.empty());
}

TEST(RegularFileTest, ASparseFileLargerThanTheCapIsRefusedBeforeItIsRead)
{
    TempDir dir;
    std::string path = dir.write("sparse", "");
    fs::resize_file(path, std::uintmax_t{3} << 30);  // 3 GiB of holes: reading it would take the memory
    std::vector<unsigned char> bytes;
    EXPECT_EQ(kitcore::readRegularFile(path, 1 << 20, bytes), "file too large (over 1048576 bytes)");
    EXPECT_TRUE(bytes.empty());
}

// An unreadable file gives the system's reason. Root reads every file, so the check runs as an
// unprivileged user in a child process then.
TEST(RegularFileTest, AnUnreadableFileSaysPermissionDenied)
{
    TempDir dir;
    std::string path = plainFile(dir);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    auto check = [&] {
        std::vector<unsigned char> bytes;
        return kitcore::readRegularFile(path, 100, bytes) == "Permission denied";
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool ok = setgid(65534) == 0 && setuid(65534) == 0 && check();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
