// The kit reads a game file whole only when it is a regular file no larger than its cap: a
// folder, a FIFO, a device or a file too large is refused at once, with the reason, and a FIFO
// or a device (or a link to one) is refused without being opened at all.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixture_files.hpp"
#include "regular_file.hpp"
#include "unprivileged.hpp"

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

// An unreadable file gives the system's reason.
TEST(RegularFileTest, AnUnreadableFileSaysPermissionDenied)
{
    TempDir dir;
    std::string path = plainFile(dir);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_TRUE(passesWithoutPrivileges([&] {
        std::vector<unsigned char> bytes;
        return kitcore::readRegularFile(path, 100, bytes) == "Permission denied";
    }));
}

// Whether a file is opened, by anyone, while this watches it: inotify reports every open of a
// regular file, a FIFO or a device node as IN_OPEN on the file itself, whatever name it was
// opened by.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        watching_ = fd_ >= 0 && inotify_add_watch(fd_, path.c_str(), IN_OPEN) >= 0;
    }
    ~OpenWatch()
    {
        if (fd_ >= 0) close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool watching() const { return watching_; }

    // Whether an open has been reported since the watch began; the events are queued by the
    // open itself, so those of a call that has returned are there.
    bool sawOpen() const
    {
        alignas(inotify_event) char events[4096];
        bool opened = false;
        for (ssize_t n; (n = read(fd_, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + n;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                opened = opened || (event->mask & IN_OPEN) != 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opened;
    }

private:
    int fd_;
    bool watching_ = false;
};

// A device node of the test's own, with /dev/null's numbers: /dev/null itself is opened by other
// programs all the time, and its watch would see their opens. Empty when it cannot be made.
std::string aDeviceNode(const TempDir& dir)
{
    std::string path = (dir.path / "null").string();
    if (mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) return {};
    return path;
}

struct OpenCase {
    const char* name;
    std::function<std::string(const TempDir&)> makeTarget;  // the file watched; empty: cannot be made here
    bool throughLink;                                        // the game path is a link to it
    bool opened;                                             // whether loading it may open it
    std::string reason;
};

class UnopenedFileTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(UnopenedFileTest, OnlyARegularFileIsOpened)
{
    const OpenCase& tested = GetParam();
    TempDir dir;
    std::string target = tested.makeTarget(dir);
    if (target.empty()) GTEST_SKIP() << "only root can make a device node";
    std::string path = target;
    if (tested.throughLink) {
        path = (dir.path / "link").string();
        fs::create_symlink(target, path);
    }
    OpenWatch watch(target);
    ASSERT_TRUE(watch.watching()) << target;
    std::vector<unsigned char> bytes;
    EXPECT_EQ(kitcore::readRegularFile(path, 100, bytes), tested.reason);
    EXPECT_EQ(watch.sawOpen(), tested.opened);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnopenedFileTest,
    ::testing::Values(
        OpenCase{.name = "RegularFile", .makeTarget = plainFile, .throughLink = false, .opened = true, .reason = ""},
        OpenCase{.name = "LinkToARegularFile", .makeTarget = plainFile, .throughLink = true, .opened = true, .reason = ""},
        OpenCase{.name = "Fifo", .makeTarget = aFifo, .throughLink = false, .opened = false, .reason = "not a regular file"},
        OpenCase{.name = "LinkToAFifo", .makeTarget = aFifo, .throughLink = true, .opened = false, .reason = "not a regular file"},
        OpenCase{.name = "DeviceNode", .makeTarget = aDeviceNode, .throughLink = false, .opened = false, .reason = "not a regular file"},
        OpenCase{.name = "LinkToADevice", .makeTarget = aDeviceNode, .throughLink = true, .opened = false, .reason = "not a regular file"}),
    [](const ::testing::TestParamInfo<OpenCase>& row) { return std::string(row.param.name); });

}  // namespace
