// The real game started where things are not as they should be: a lock folder that is unfit or
// another user's, a second copy (also one whose environment differs), a folder without the game
// data, a Log.txt that is a link or someone else's, and the signals that end it (a closed
// terminal among them) or that it was started to ignore. Each game runs in a scratch folder with
// a lock folder of its own, set by DARKMAZE_LOCK_DIR, unless a test is about the default one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "data_folder.hpp"
#include "game_process.hpp"
#include "replay_process.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t kOtherUser = 65534;

// How a game is started: where (the game's folder when empty), with what over the test's
// environment, through what program (as `nohup darkmaze`), and whether with the test's own lock
// folder (else the game's default one).
struct GameStart {
    fs::path folder{};
    std::vector<std::string> env{};
    std::vector<std::string> launcher{};
    bool ownLock = true;
};

// The game's folder (play/, the generated data linked in unless a test empties it), a scratch
// folder (root/) for the lock folder and what a test plants; every game still running at the
// end is killed.
class GameStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(access(kGameProgram.c_str(), X_OK), 0) << kGameProgram;
        root_ = makeScratchFolder("start");
        ASSERT_FALSE(root_.empty());
        play_ = makeDataFolder("start-play");
        ASSERT_FALSE(play_.empty());
    }

    void TearDown() override
    {
        for (pid_t pid : games_) waitForExit(pid, 0ms);
        fs::remove_all(root_);
        fs::remove_all(play_);
    }

    fs::path lockFolder() const { return root_ / "lock"; }
    fs::path log() const { return play_ / "Log.txt"; }

    pid_t start(const std::string& output, const GameStart& how = {})
    {
        std::vector<std::string> args = how.launcher;
        args.push_back(kGameProgram);
        std::vector<std::string> env = how.env;
        if (how.ownLock) env.push_back("DARKMAZE_LOCK_DIR=" + lockFolder().string());
        pid_t pid = startProgram({args, env, how.folder.empty() ? play_ : how.folder, root_ / output});
        games_.push_back(pid);
        return pid;
    }

    // Ends a game that runs with a signal; its exit code.
    std::optional<int> stop(pid_t game, int signal = SIGTERM) const
    {
        kill(game, signal);
        return waitForExit(game, 20s);
    }

    std::string said(const std::string& output) const { return readText(root_ / output); }

    // Whether the game has come as far as its window within 20 s: Log.txt says so, or the game
    // has said that it has no Log.txt.
    bool started(const std::string& output) const
    {
        return waitUntil([&] {
            return (fs::is_regular_file(log()) && readText(log()).find("video driver") != std::string::npos) ||
                   said(output).find("without a log") != std::string::npos;
        });
    }

    // Whether the game holds its lock file open within 20 s: it has then taken the lock and
    // catches the stop signals, whether or not it writes a log. Nothing here takes the lock,
    // which would keep the game from starting.
    bool holdsLock(pid_t game) const
    {
        std::error_code error;
        fs::path lock = fs::weakly_canonical(lockFolder() / "darkmaze.lock", error);
        fs::path fds = "/proc/" + std::to_string(game) + "/fd";
        return waitUntil([&] {
            std::error_code missing;
            for (const fs::directory_entry& fd : fs::directory_iterator(fds, missing)) {
                if (fs::read_symlink(fd.path(), missing) == lock) return true;
            }
            return false;
        });
    }

    fs::path root_;
    fs::path play_;
    std::vector<pid_t> games_;
};

// The environments of two copies started one after the other, under the scratch folder.
struct SecondCopyCase {
    const char* name;
    bool ownLock;  // both with the test's lock folder; else both with the game's default one
    std::function<std::vector<std::string>(const fs::path& root)> firstEnv;
    std::function<std::vector<std::string>(const fs::path& root)> secondEnv;
};

void PrintTo(const SecondCopyCase& tested, std::ostream* out) { *out << tested.name; }

class SecondCopyTest : public GameStartTest, public ::testing::WithParamInterface<SecondCopyCase> {};

// Whether a copy of the game holds the user's default lock now (the test's own lock is let go at
// once).
bool defaultLockHeld()
{
    std::string path = "/tmp/darkmaze-" + std::to_string(geteuid()) + "/darkmaze.lock";
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

TEST_P(SecondCopyTest, DoesNotStartAndLeavesTheFirstCopysLogWhole)
{
    const SecondCopyCase& copies = GetParam();
    if (!copies.ownLock && defaultLockHeld()) GTEST_SKIP() << "a copy of the game runs for this user";
    pid_t first = start("first.txt", {.env = copies.firstEnv(root_), .ownLock = copies.ownLock});
    ASSERT_TRUE(started("first.txt")) << said("first.txt");

    pid_t second = start("second.txt", {.env = copies.secondEnv(root_), .ownLock = copies.ownLock});
    EXPECT_EQ(waitForExit(second, 20s), std::optional<int>(1)) << "the second copy ran beside the first";
    EXPECT_EQ(said("second.txt"), "darkmaze is already running\n");
    std::string text = readText(log());
    EXPECT_NE(text.find("video driver"), std::string::npos) << "the first copy's log was lost: " << text;
    EXPECT_NE(text.find("darkmaze is already running"), std::string::npos) << text;

    EXPECT_EQ(stop(first), std::optional<int>(0)) << said("first.txt");
}

std::vector<std::string> noEnv(const fs::path&) { return {}; }

// A runtime folder fit for a desktop session's files, and a temp folder of the copy's own.
std::vector<std::string> desktopSession(const fs::path& root)
{
    fs::create_directory(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all);
    fs::create_directory(root / "session-tmp");
    return {"XDG_RUNTIME_DIR=" + (root / "run").string(), "TMPDIR=" + (root / "session-tmp").string()};
}

// As from su or cron: no runtime folder, another temp folder.
std::vector<std::string> bareSession(const fs::path& root)
{
    fs::create_directory(root / "bare-tmp");
    return {"TMPDIR=" + (root / "bare-tmp").string()};
}

// One case only takes the user's default lock: cases run side by side, and two would hold it
// against each other.
const SecondCopyCase kSecondCopyCases[] = {
    {.name = "SameLockFolder", .ownLock = true, .firstEnv = noEnv, .secondEnv = noEnv},
    {.name = "FirstFromADesktopSession", .ownLock = false, .firstEnv = desktopSession, .secondEnv = bareSession},
};

std::string secondCopyCaseName(const ::testing::TestParamInfo<SecondCopyCase>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(Environments, SecondCopyTest, ::testing::ValuesIn(kSecondCopyCases), secondCopyCaseName);

// What stands in place of the lock folder before the game starts.
struct UnsafeCase {
    const char* name;
    bool needsRoot;  // gives a file to another user
    std::function<void(const fs::path& lockFolder, const fs::path& root)> plant;
    const char* fault;  // the end of the game's one line
};

void PrintTo(const UnsafeCase& tested, std::ostream* out) { *out << tested.name; }

class UnsafeLockTest : public GameStartTest, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(UnsafeLockTest, KeepsTheGameFromStartingAndSaysWhy)
{
    const UnsafeCase& unsafe = GetParam();
    if (unsafe.needsRoot && geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    unsafe.plant(lockFolder(), root_);
    std::ofstream(log()) << "a running copy's line\n";

    pid_t game = start("game.txt");
    EXPECT_EQ(waitForExit(game, 20s), std::optional<int>(1)) << "the game started without a safe lock";
    std::string line = said("game.txt");
    EXPECT_EQ(line.rfind("darkmaze: not starting: no safe lock file: ", 0), 0u) << line;
    EXPECT_NE(line.find(unsafe.fault), std::string::npos) << line;
    EXPECT_EQ(countOf(line, "\n"), 1) << line;
    EXPECT_EQ(readText(log()).rfind("a running copy's line\n", 0), 0u) << "Log.txt was started anew";
    EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "darkmaze.lock")) << "the lock followed a link";
}

const UnsafeCase kUnsafeCases[] = {
    {"FolderOfAnotherUser", true,
     [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms::owner_all);
         ASSERT_EQ(chown(folder.c_str(), kOtherUser, kOtherUser), 0);
     },
     "belongs to another user"},
    {"FolderIsALink",
     false,
     [](const fs::path& folder, const fs::path& root) {
         fs::create_directory(root / "elsewhere");
         fs::permissions(root / "elsewhere", fs::perms::owner_all);
         fs::create_directory_symlink(root / "elsewhere", folder);
     },
     "is a link"},
    {"FolderOpenToOthers", false,
     [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
     },
     "is open to other users (mode 0755)"},
    {"LockFileOfAnotherUser", true,
     [](const fs::path& folder, const fs::path&) {
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms::owner_all);
         std::ofstream(folder / "darkmaze.lock").put('\0');
         ASSERT_EQ(chown((folder / "darkmaze.lock").c_str(), kOtherUser, kOtherUser), 0);
     },
     "belongs to another user"},
};

std::string unsafeCaseName(const ::testing::TestParamInfo<UnsafeCase>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(LockPlaces, UnsafeLockTest, ::testing::ValuesIn(kUnsafeCases), unsafeCaseName);

struct StopSignal {
    const char* name;
    int signal;
};

void PrintTo(const StopSignal& tested, std::ostream* out) { *out << tested.name; }

class StopSignalTest : public GameStartTest, public ::testing::WithParamInterface<StopSignal> {};

TEST_P(StopSignalTest, EndsTheGameThroughItsNormalExit)
{
    pid_t game = start("game.txt");
    ASSERT_TRUE(started("game.txt")) << said("game.txt");
    EXPECT_EQ(stop(game, GetParam().signal), std::optional<int>(0)) << said("game.txt");
    EXPECT_NE(readText(log()).find("shut down"), std::string::npos) << readText(log());
}

const StopSignal kStopSignals[] = {{"Hangup", SIGHUP}, {"Interrupt", SIGINT}, {"Terminate", SIGTERM}};

std::string stopSignalName(const ::testing::TestParamInfo<StopSignal>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::ValuesIn(kStopSignals), stopSignalName);

// A stop signal the game was started to ignore (as by nohup or a shell's background job), and
// another one that still ends it.
struct IgnoredSignal {
    const char* name;  // as env --ignore-signal takes it
    int signal;
    int stopper;
};

void PrintTo(const IgnoredSignal& tested, std::ostream* out) { *out << tested.name; }

class IgnoredSignalTest : public GameStartTest, public ::testing::WithParamInterface<IgnoredSignal> {};

TEST_P(IgnoredSignalTest, LeavesTheGameRunningAndAnotherStillEndsIt)
{
    const IgnoredSignal& ignored = GetParam();
    pid_t game = start("game.txt", {.launcher = {"env", std::string("--ignore-signal=") + ignored.name}});
    ASSERT_TRUE(started("game.txt")) << said("game.txt");
    kill(game, ignored.signal);
    // A stop signal the game catches ends it within a tenth of a second; 2 s is far beyond that.
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(waitpid(game, nullptr, WNOHANG), 0) << "the game ended on a signal it was started to ignore";
    EXPECT_EQ(stop(game, ignored.stopper), std::optional<int>(0)) << said("game.txt");
    EXPECT_NE(readText(log()).find("shut down"), std::string::npos) << readText(log());
}

const IgnoredSignal kIgnoredSignals[] = {
    {.name = "HUP", .signal = SIGHUP, .stopper = SIGTERM},
    {.name = "INT", .signal = SIGINT, .stopper = SIGTERM},
    {.name = "TERM", .signal = SIGTERM, .stopper = SIGINT},
};

std::string ignoredSignalName(const ::testing::TestParamInfo<IgnoredSignal>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(Signals, IgnoredSignalTest, ::testing::ValuesIn(kIgnoredSignals), ignoredSignalName);

// A game folder made unfit, and what the game must then say once on stderr while it plays on.
struct FolderCase {
    const char* name;
    std::function<void(const fs::path& play)> spoil;
    const char* expected;  // a part of the one "darkmaze: " line ({} for the folder); empty for none at all
};

void PrintTo(const FolderCase& tested, std::ostream* out) { *out << tested.name; }

class FolderTest : public GameStartTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderTest, AProblemIsSaidOnceAndTheGamePlaysOn)
{
    const FolderCase& folder = GetParam();
    folder.spoil(play_);
    pid_t game = start("game.txt");
    ASSERT_TRUE(holdsLock(game)) << said("game.txt");
    EXPECT_EQ(stop(game), std::optional<int>(0)) << said("game.txt");
    std::string text = said("game.txt");
    if (folder.expected[0] == '\0') {
        EXPECT_EQ(countOf(text, "darkmaze: "), 0) << text;
        return;
    }
    std::string expected = folder.expected;
    std::size_t folderAt = expected.find("{}");
    if (folderAt != std::string::npos) expected.replace(folderAt, 2, fs::canonical(play_).string());
    EXPECT_EQ(countOf(text, "darkmaze: "), 1) << text;
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

void emptyFolder(const fs::path& play)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(play)) fs::remove_all(entry.path());
}

const FolderCase kFolderCases[] = {
    {"GoodData", [](const fs::path&) {}, ""},
    {"NoGameData", emptyFolder,
     "game data not found in {} (missing: Image/ Music/ パズル/); start darkmaze from the folder that holds "
     "Image/, Music/ and パズル/"},
    {"OnlyPictures",
     [](const fs::path& play) {
         fs::remove_all(play / "Music");
         fs::remove_all(play / "パズル");
     },
     "(missing: Music/ パズル/)"},
    {"LogIsAFolder",
     [](const fs::path& play) {
         fs::create_directory(play / "Log.txt");
         std::ofstream(play / "Log.txt" / "kept") << "kept";
     },
     "darkmaze: cannot write Log.txt in this folder (Is a directory): playing on without a log"},
};

std::string folderCaseName(const ::testing::TestParamInfo<FolderCase>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(GameFolders, FolderTest, ::testing::ValuesIn(kFolderCases), folderCaseName);

// What stands at Log.txt in the folder a copy is started from, where the game must leave it and
// the file it leads to as they were.
struct KeptLogCase {
    const char* name;
    bool needsRoot;    // gives a file to another user
    bool gameData;     // the folder holds the game's data; else it is a bare folder such as a home
    bool secondCopy;   // started while a copy runs (in the game's folder), so it does not start
    // Makes what stands at folder/Log.txt; the file whose bytes must stay (none: no Log.txt).
    std::function<fs::path(const fs::path& folder, const fs::path& root)> plant;
    const char* said;  // a part of the one line about Log.txt on stderr; empty: Log.txt is not named
};

void PrintTo(const KeptLogCase& tested, std::ostream* out) { *out << tested.name; }

class KeptLogTest : public GameStartTest, public ::testing::WithParamInterface<KeptLogCase> {};

TEST_P(KeptLogTest, LeavesWhatStandsAtLogTxtUntouched)
{
    const KeptLogCase& tested = GetParam();
    if (tested.needsRoot && geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    pid_t first = -1;
    if (tested.secondCopy) {
        first = start("first.txt");
        ASSERT_TRUE(started("first.txt")) << said("first.txt");
    }
    fs::path folder = tested.gameData ? play_ : root_ / "home";
    fs::create_directories(folder);
    fs::remove(folder / "Log.txt");
    fs::path kept = tested.plant(folder, root_);
    std::string bytes = kept.empty() ? "" : readText(kept);
    fs::file_type kind = fs::symlink_status(folder / "Log.txt").type();

    pid_t game = start("game.txt", {.folder = folder});
    if (tested.secondCopy) {
        EXPECT_EQ(waitForExit(game, 20s), std::optional<int>(1)) << said("game.txt");
    } else {
        ASSERT_TRUE(holdsLock(game)) << said("game.txt");
        EXPECT_EQ(stop(game), std::optional<int>(0)) << said("game.txt");
    }

    EXPECT_EQ(fs::symlink_status(folder / "Log.txt").type(), kind);
    if (!kept.empty()) {
        EXPECT_EQ(readText(kept), bytes);
    }
    std::string text = said("game.txt");
    EXPECT_EQ(countOf(text, tested.said[0] == '\0' ? "Log.txt" : tested.said), tested.said[0] == '\0' ? 0 : 1) << text;
    if (first >= 0) {
        EXPECT_EQ(stop(first), std::optional<int>(0)) << said("first.txt");
    }
}

fs::path nothingThere(const fs::path&, const fs::path&) { return {}; }

fs::path usersOwnLog(const fs::path& folder, const fs::path&)
{
    std::ofstream(folder / "Log.txt") << "the user's own notes\n";
    return folder / "Log.txt";
}

fs::path linkToAnotherFile(const fs::path& folder, const fs::path& root)
{
    std::ofstream(root / "elsewhere.txt") << "another file\n";
    fs::create_symlink(root / "elsewhere.txt", folder / "Log.txt");
    return root / "elsewhere.txt";
}

const KeptLogCase kKeptLogCases[] = {
    {.name = "NoLogWithoutGameData", .needsRoot = false, .gameData = false, .secondCopy = false,
     .plant = nothingThere, .said = ""},
    {.name = "UsersLogWithoutGameData", .needsRoot = false, .gameData = false, .secondCopy = false,
     .plant = usersOwnLog, .said = ""},
    {.name = "UsersLogWithoutGameDataBesideARunningCopy", .needsRoot = false, .gameData = false,
     .secondCopy = true, .plant = usersOwnLog, .said = ""},
    {.name = "LinkToAnotherFile", .needsRoot = false, .gameData = true, .secondCopy = false,
     .plant = linkToAnotherFile, .said = "darkmaze: cannot write Log.txt in this folder (is a link): playing on without a log"},
    {.name = "LinkToAnotherFileBesideARunningCopy", .needsRoot = false, .gameData = true, .secondCopy = true,
     .plant = linkToAnotherFile, .said = ""},
    {.name = "FileWithAnotherName", .needsRoot = false, .gameData = true, .secondCopy = false,
     .plant =
         [](const fs::path& folder, const fs::path& root) {
             std::ofstream(root / "elsewhere.txt") << "another file\n";
             fs::create_hard_link(root / "elsewhere.txt", folder / "Log.txt");
             return root / "elsewhere.txt";
         },
     .said = "darkmaze: cannot write Log.txt in this folder (has other names)"},
    {.name = "LogOfAnotherUser", .needsRoot = true, .gameData = true, .secondCopy = false,
     .plant =
         [](const fs::path& folder, const fs::path& root) {
             fs::path log = usersOwnLog(folder, root);
             EXPECT_EQ(chown(log.c_str(), kOtherUser, kOtherUser), 0);
             return log;
         },
     .said = "darkmaze: cannot write Log.txt in this folder (belongs to another user)"},
};

std::string keptLogCaseName(const ::testing::TestParamInfo<KeptLogCase>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(LogPlaces, KeptLogTest, ::testing::ValuesIn(kKeptLogCases), keptLogCaseName);

}  // namespace
