// Where the single-instance lock is taken and when it is refused: in the folder the setting names,
// else /tmp/darkmaze-UID, made when missing; a folder or lock file that is a link, not ours, open
// to others or not what it should be gives no lock at all, and a lock held elsewhere is reported
// as such.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "replay_process.hpp"
#include "single_instance.hpp"

namespace {

namespace fs = std::filesystem;
using single_instance::Claim;

// A user id other than the test's own, given to files by giveAway; only root may change a file's
// owner to it, which is why the cases that use it set needsRoot.
constexpr uid_t kOtherUser = 65534;

// A scratch folder holding the lock's folder (lock/, not made yet), and a lock file that
// "another copy" holds open.
struct LockScene {
    // Made fresh for each test in SetUp and removed with everything under it in TearDown.
    fs::path root;
    // The descriptor holdLock opens and locks to stand for another running copy; -1 when the case
    // holds none, and closed in TearDown.
    int held = -1;
    fs::path folder() const { return root / "lock"; }
};

// fs::permissions replaces the whole mode, so the umask does not matter and the folder ends with
// exactly perms, such as 0704 for owner_all | others_read.
void makeFolder(const fs::path& folder, fs::perms perms)
{
    fs::create_directory(folder);
    fs::permissions(folder, perms);
}

// lchown changes the owner of the path itself, not of what a link at it points to.
void giveAway(const fs::path& path) { ASSERT_EQ(lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path; }

// An empty setting counts as no setting, so both fall back to the folder in /tmp named with the
// effective user id.
TEST(LockFolderTest, IsTheSettingElseTheUsersOwnFolderInTmp)
{
    std::string own = "/tmp/darkmaze-" + std::to_string(geteuid());
    EXPECT_EQ(single_instance::lockFolder(nullptr), own);
    EXPECT_EQ(single_instance::lockFolder(""), own);
    EXPECT_EQ(single_instance::lockFolder("/somewhere/else"), "/somewhere/else");
}

struct LockCase {
    const char* name;
    bool needsRoot;  // gives a file to another user
    std::function<void(LockScene&)> prepare;
    Claim claim;
    // For HeldByAnother it is empty, so it names the root itself and is never checked.
    const char* where;  // Ours: the lock file's path under the root; else the start of the fault's path
    const char* fault;  // Unsafe: the end of the problem
};

// gtest prints this name in failure messages instead of the raw bytes of the case.
void PrintTo(const LockCase& tested, std::ostream* out) { *out << tested.name; }

class InstanceLockTest : public ::testing::TestWithParam<LockCase> {
protected:
    void SetUp() override
    {
        // makeScratchFolder gives an empty path when the folder cannot be made, and the assertion
        // stops the test there.
        scene_.root = makeScratchFolder("lock");
        ASSERT_FALSE(scene_.root.empty());
    }
    void TearDown() override
    {
        for (int fd : {scene_.held, ours_})
            if (fd >= 0) close(fd);
        fs::remove_all(scene_.root);
    }

    LockScene scene_;
    // The descriptor tryLock returned, kept only so TearDown closes it.
    int ours_ = -1;
};

TEST_P(InstanceLockTest, TakesTheLockOnlyWhereItIsSafe)
{
    const LockCase& lock = GetParam();
    if (lock.needsRoot && geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    lock.prepare(scene_);
    // The root exists, but lock/ beneath it exists only if prepare made it.
    single_instance::Attempt attempt = single_instance::tryLock(scene_.folder().string());
    ours_ = attempt.fd;

    // For example root/lock/darkmaze.lock for a lock that was taken, or root/lock for a fault in
    // the folder.
    std::string where = (scene_.root / lock.where).string();
    EXPECT_EQ(attempt.claim, lock.claim) << attempt.problem;
    // A descriptor comes back exactly when the claim is Ours, and never with a refusal.
    EXPECT_EQ(attempt.fd >= 0, lock.claim == Claim::Ours);
    if (lock.claim == Claim::Ours) {
        EXPECT_EQ(attempt.path, where);
        struct stat info;
        // lstat rather than stat, so that a link at the path would show as a link and fail
        // S_ISREG.
        ASSERT_EQ(lstat(attempt.path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        ASSERT_EQ(lstat(fs::path(attempt.path).parent_path().c_str(), &info), 0);
        // The group and other bits must all be clear: 0700 passes, while 0704 or 0720 would not.
        EXPECT_EQ(info.st_mode & 077, 0u) << "the lock's folder is open to others";
        // The lock is really held: another open file cannot take it.
        int other = open(attempt.path.c_str(), O_RDONLY);
        EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
        close(other);
    }
    if (lock.claim == Claim::Unsafe) {
        // rfind at 0 tests that the problem starts with the path, such as root/lock followed by is
        // a link.
        EXPECT_EQ(attempt.problem.rfind(where, 0), 0u) << attempt.problem;
        EXPECT_NE(attempt.problem.find(lock.fault), std::string::npos) << attempt.problem;
        // The link cases point into elsewhere, so a lock file there means the open went through
        // the link.
        EXPECT_FALSE(fs::exists(scene_.root / "elsewhere" / "darkmaze.lock")) << "the lock followed a link";
    }
}

// Leaves lock/ missing, so tryLock has to make it.
void nothing(LockScene&) {}

// Mode 0700: only the owner may read, write or enter.
void makeOwn(LockScene& scene) { makeFolder(scene.folder(), fs::perms::owner_all); }

// Stands for another running copy by holding an exclusive lock on the same file tryLock must use.
void holdLock(LockScene& scene)
{
    makeOwn(scene);
    scene.held = open((scene.folder() / "darkmaze.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(scene.held, LOCK_EX | LOCK_NB), 0);
}

const LockCase kLockCases[] = {
    {"FolderMissing", false, nothing, Claim::Ours, "lock/darkmaze.lock", ""},
    {"FolderAlreadyThere", false, makeOwn, Claim::Ours, "lock/darkmaze.lock", ""},
    {"HeldByAnotherCopy", false, holdLock, Claim::HeldByAnother, "", ""},
    {"FolderIsALink", false,
     [](LockScene& s) {
         makeFolder(s.root / "elsewhere", fs::perms::owner_all);
         fs::create_directory_symlink(s.root / "elsewhere", s.folder());
     },
     Claim::Unsafe, "lock", "is a link"},
    {"FolderIsAFile", false, [](LockScene& s) { std::ofstream(s.folder()) << "x"; }, Claim::Unsafe, "lock",
     "is not a folder"},
    {"FolderReadableByOthers", false,
     [](LockScene& s) { makeFolder(s.folder(), fs::perms::owner_all | fs::perms::others_read); }, Claim::Unsafe,
     "lock", "is open to other users (mode 0704)"},
    {"FolderWritableByGroup", false,
     [](LockScene& s) { makeFolder(s.folder(), fs::perms::owner_all | fs::perms::group_write); }, Claim::Unsafe,
     "lock", "is open to other users (mode 0720)"},
    {"FolderOfAnotherUser", true,
     [](LockScene& s) {
         makeOwn(s);
         giveAway(s.folder());
     },
     Claim::Unsafe, "lock", "belongs to another user"},
    {"ParentMissing", false, [](LockScene& s) { fs::remove(s.root); }, Claim::Unsafe, "lock", "cannot be made"},
    {"LockFileIsALink", false,
     [](LockScene& s) {
         // The link points at a file that does not exist yet, so an open that followed it and
         // created the file would be caught at the check for elsewhere.
         makeOwn(s);
         makeFolder(s.root / "elsewhere", fs::perms::owner_all);
         fs::create_symlink(s.root / "elsewhere" / "darkmaze.lock", s.folder() / "darkmaze.lock");
     },
     Claim::Unsafe, "lock/darkmaze.lock", "is a link"},
    {"LockFileIsAFolder", false,
     [](LockScene& s) {
         makeOwn(s);
         // A folder at the lock file's name is expected to fail the open itself, so its fault
         // reads cannot be opened rather than is not a plain file.
         fs::create_directory(s.folder() / "darkmaze.lock");
     },
     Claim::Unsafe, "lock/darkmaze.lock", "cannot be opened"},
    {"LockFileIsAPipe", false,
     [](LockScene& s) {
         makeOwn(s);
         ASSERT_EQ(mkfifo((s.folder() / "darkmaze.lock").c_str(), 0600), 0);
     },
     Claim::Unsafe, "lock/darkmaze.lock", "is not a plain file"},
    {"LockFileOfAnotherUser", true,
     [](LockScene& s) {
         makeOwn(s);
         // One byte is written so the file exists before its owner is changed.
         std::ofstream(s.folder() / "darkmaze.lock").put('\0');
         giveAway(s.folder() / "darkmaze.lock");
     },
     Claim::Unsafe, "lock/darkmaze.lock", "belongs to another user"},
};

// The case names become part of each test's name, so they must stay plain identifiers.
std::string lockCaseName(const ::testing::TestParamInfo<LockCase>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(Places, InstanceLockTest, ::testing::ValuesIn(kLockCases), lockCaseName);

TEST(RelativeLockFolderTest, IsRefused)
{
    // A folder given as a relative path is refused as unsafe, with no descriptor and its own
    // message.
    single_instance::Attempt attempt = single_instance::tryLock("lock");
    EXPECT_EQ(attempt.claim, Claim::Unsafe);
    EXPECT_EQ(attempt.fd, -1);
    EXPECT_EQ(attempt.problem, "lock is not an absolute path");
}

}  // namespace
