// Where the single-instance lock is taken and when it is refused: $XDG_RUNTIME_DIR only when it is
// a folder of our own that nobody else can write, else a private folder in the temp folder; a
// private folder or lock file that is a link, not ours, open to others or not a plain file gives
// no lock at all, and a lock held elsewhere is reported as such.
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

constexpr uid_t kOtherUser = 65534;

// A scratch folder holding run/ (a fit runtime folder) and tmp/ (the temp folder), and a lock
// file that "another copy" holds open.
struct LockScene {
    fs::path root;
    int held = -1;
    fs::path run() const { return root / "run"; }
    fs::path tmp() const { return root / "tmp"; }
    fs::path privateFolder() const { return tmp() / ("darkmaze-" + std::to_string(geteuid())); }
};

void makeFolder(const fs::path& folder, fs::perms perms)
{
    fs::create_directory(folder);
    fs::permissions(folder, perms);
}

void giveAway(const fs::path& path) { ASSERT_EQ(lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path; }

struct LockCase {
    const char* name;
    bool needsRoot;                                  // gives a file to another user
    const char* runtimeDir;                          // under the scene's root; nullptr: unset
    std::function<void(LockScene&)> prepare;
    Claim claim;
    const char* where;  // Ours: the lock file's path under the root; else the start of the fault's path
    const char* fault;  // Unsafe: the end of the problem
};

void PrintTo(const LockCase& tested, std::ostream* out) { *out << tested.name; }

class InstanceLockTest : public ::testing::TestWithParam<LockCase> {
protected:
    void SetUp() override
    {
        scene_.root = makeScratchFolder("lock");
        ASSERT_FALSE(scene_.root.empty());
        makeFolder(scene_.run(), fs::perms::owner_all);
        fs::create_directory(scene_.tmp());
    }
    void TearDown() override
    {
        for (int fd : {scene_.held, ours_})
            if (fd >= 0) close(fd);
        fs::remove_all(scene_.root);
    }

    LockScene scene_;
    int ours_ = -1;
};

TEST_P(InstanceLockTest, TakesTheLockOnlyWhereItIsSafe)
{
    const LockCase& lock = GetParam();
    if (lock.needsRoot && geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    lock.prepare(scene_);
    std::string runtimeDir = lock.runtimeDir != nullptr ? (scene_.root / lock.runtimeDir).string() : "";
    single_instance::Attempt attempt =
        single_instance::tryLock(lock.runtimeDir != nullptr ? runtimeDir.c_str() : nullptr, scene_.tmp().string());
    ours_ = attempt.fd;

    std::string where = (scene_.root / lock.where).string();
    EXPECT_EQ(attempt.claim, lock.claim) << attempt.problem;
    EXPECT_EQ(attempt.fd >= 0, lock.claim == Claim::Ours);
    if (lock.claim == Claim::Ours) {
        EXPECT_EQ(attempt.path, where);
        struct stat info;
        ASSERT_EQ(lstat(attempt.path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        ASSERT_EQ(lstat(fs::path(attempt.path).parent_path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 077, 0u) << "the lock's folder is open to others";
        // The lock is really held: another open file cannot take it.
        int other = open(attempt.path.c_str(), O_RDONLY);
        EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
        close(other);
    }
    if (lock.claim == Claim::Unsafe) {
        EXPECT_EQ(attempt.problem.rfind(where, 0), 0u) << attempt.problem;
        EXPECT_NE(attempt.problem.find(lock.fault), std::string::npos) << attempt.problem;
        EXPECT_FALSE(fs::exists(scene_.root / "elsewhere" / "darkmaze.lock")) << "the lock followed a link";
    }
}

void nothing(LockScene&) {}

void holdLock(LockScene& scene)
{
    scene.held = open((scene.run() / "darkmaze.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(scene.held, LOCK_EX | LOCK_NB), 0);
}

void makePrivate(LockScene& scene) { makeFolder(scene.privateFolder(), fs::perms::owner_all); }

const std::string kPrivate = "tmp/darkmaze-" + std::to_string(geteuid());
const std::string kPrivateLock = kPrivate + "/darkmaze.lock";

const LockCase kLockCases[] = {
    {"InAFitRuntimeFolder", false, "run", nothing, Claim::Ours, "run/darkmaze.lock", ""},
    {"RuntimeFolderUnset", false, nullptr, nothing, Claim::Ours, kPrivateLock.c_str(), ""},
    {"RuntimeFolderMissing", false, "missing", nothing, Claim::Ours, kPrivateLock.c_str(), ""},
    {"RuntimeFolderIsAFile", false, "file", [](LockScene& s) { std::ofstream(s.root / "file") << "x"; },
     Claim::Ours, kPrivateLock.c_str(), ""},
    {"RuntimeFolderIsALink", false, "link",
     [](LockScene& s) { fs::create_directory_symlink(s.run(), s.root / "link"); }, Claim::Ours,
     kPrivateLock.c_str(), ""},
    {"RuntimeFolderWritableByOthers", false, "shared",
     [](LockScene& s) { makeFolder(s.root / "shared", fs::perms::all); }, Claim::Ours, kPrivateLock.c_str(), ""},
    {"RuntimeFolderOfAnotherUser", true, "run", [](LockScene& s) { giveAway(s.run()); }, Claim::Ours,
     kPrivateLock.c_str(), ""},
    {"PrivateFolderAlreadyThere", false, nullptr, makePrivate, Claim::Ours, kPrivateLock.c_str(), ""},
    {"HeldByAnotherCopy", false, "run", holdLock, Claim::HeldByAnother, "", ""},
    {"PrivateFolderIsALink", false, nullptr,
     [](LockScene& s) {
         makeFolder(s.root / "elsewhere", fs::perms::owner_all);
         fs::create_directory_symlink(s.root / "elsewhere", s.privateFolder());
     },
     Claim::Unsafe, kPrivate.c_str(), "is a link"},
    {"PrivateFolderIsAFile", false, nullptr, [](LockScene& s) { std::ofstream(s.privateFolder()) << "x"; },
     Claim::Unsafe, kPrivate.c_str(), "is not a folder"},
    {"PrivateFolderReadableByOthers", false, nullptr,
     [](LockScene& s) { makeFolder(s.privateFolder(), fs::perms::owner_all | fs::perms::others_read); },
     Claim::Unsafe, kPrivate.c_str(), "is open to other users (mode 0704)"},
    {"PrivateFolderOfAnotherUser", true, nullptr,
     [](LockScene& s) {
         makePrivate(s);
         giveAway(s.privateFolder());
     },
     Claim::Unsafe, kPrivate.c_str(), "belongs to another user"},
    {"TempFolderMissing", false, nullptr, [](LockScene& s) { fs::remove(s.tmp()); }, Claim::Unsafe,
     kPrivate.c_str(), "cannot be made"},
    {"LockFileIsALink", false, nullptr,
     [](LockScene& s) {
         makePrivate(s);
         makeFolder(s.root / "elsewhere", fs::perms::owner_all);
         fs::create_symlink(s.root / "elsewhere" / "darkmaze.lock", s.privateFolder() / "darkmaze.lock");
     },
     Claim::Unsafe, kPrivateLock.c_str(), "is a link"},
    {"LockFileIsAFolder", false, "run", [](LockScene& s) { fs::create_directory(s.run() / "darkmaze.lock"); },
     Claim::Unsafe, "run/darkmaze.lock", "cannot be opened"},
    {"LockFileIsAPipe", false, "run",
     [](LockScene& s) { ASSERT_EQ(mkfifo((s.run() / "darkmaze.lock").c_str(), 0600), 0); }, Claim::Unsafe,
     "run/darkmaze.lock", "is not a plain file"},
    {"LockFileOfAnotherUser", true, "run",
     [](LockScene& s) {
         std::ofstream(s.run() / "darkmaze.lock").put('\0');
         giveAway(s.run() / "darkmaze.lock");
     },
     Claim::Unsafe, "run/darkmaze.lock", "belongs to another user"},
};

std::string lockCaseName(const ::testing::TestParamInfo<LockCase>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(Places, InstanceLockTest, ::testing::ValuesIn(kLockCases), lockCaseName);

}  // namespace
