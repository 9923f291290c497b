// The real game started where things are not as they should be: a lock folder that is missing,
// unfit or another user's, a second copy, a folder without the game data or where Log.txt cannot
// be written, and the signals that end it (a closed terminal among them). Each game runs in a
// scratch folder, with the temp folder and $XDG_RUNTIME_DIR pointed into it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data_folder.hpp"
#include "game_process.hpp"
#include "replay_process.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t kOtherUser = 65534;

// The game's folder (play/, the generated data linked in unless a test empties it) and its temp
// folder (tmp/); every game still running at the end is killed.
class GameStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(access(kGameProgram.c_str(), X_OK), 0) << kGameProgram;
        root_ = makeScratchFolder("start");
        ASSERT_FALSE(root_.empty());
        play_ = makeDataFolder("start-play");
        ASSERT_FALSE(play_.empty());
        fs::create_directory(tmp());
    }

    void TearDown() override
    {
        for (pid_t pid : games_) waitForExit(pid, 0ms);
        fs::remove_all(root_);
        fs::remove_all(play_);
    }

    fs::path tmp() const { return root_ / "tmp"; }
    fs::path privateFolder() const { return tmp() / ("darkmaze-" + std::to_string(geteuid())); }
    fs::path log() const { return play_ / "Log.txt"; }

    pid_t start(const std::string& output, const std::optional<fs::path>& runtimeDir)
    {
        std::vector<std::string> env{"TMPDIR=" + tmp().string()};
        if (runtimeDir) env.push_back("XDG_RUNTIME_DIR=" + runtimeDir->string());
        pid_t pid = startProgram({{kGameProgram}, env, play_, root_ / output});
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

    fs::path root_;
    fs::path play_;
    std::vector<pid_t> games_;
};

// Where $XDG_RUNTIME_DIR points, made in the scratch folder; nothing for unset.
struct RuntimeCase {
    const char* name;
    std::function<std::optional<fs::path>(const fs::path& root)> make;
};

void PrintTo(const RuntimeCase& tested, std::ostream* out) { *out << tested.name; }

class SecondCopyTest : public GameStartTest, public ::testing::WithParamInterface<RuntimeCase> {};

TEST_P(SecondCopyTest, DoesNotStartAndLeavesTheFirstCopysLogWhole)
{
    std::optional<fs::path> runtimeDir = GetParam().make(root_);
    pid_t first = start("first.txt", runtimeDir);
    ASSERT_TRUE(started("first.txt")) << said("first.txt");

    pid_t second = start("second.txt", runtimeDir);
    EXPECT_EQ(waitForExit(second, 20s), std::optional<int>(1)) << "the second copy ran beside the first";
    EXPECT_EQ(said("second.txt"), "darkmaze is already running\n");
    std::string text = readText(log());
    EXPECT_NE(text.find("video driver"), std::string::npos) << "the first copy's log was lost: " << text;
    EXPECT_NE(text.find("darkmaze is already running"), std::string::npos) << text;

    EXPECT_EQ(stop(first), std::optional<int>(0)) << said("first.txt");
}

const RuntimeCase kRuntimeCases[] = {
    {"Unset", [](const fs::path&) { return std::nullopt; }},
    {"MissingFolder", [](const fs::path& root) { return root / "no-such-folder"; }},
    {"AFile",
     [](const fs::path& root) {
         std::ofstream(root / "a-file") << "x";
         return root / "a-file";
     }},
    {"WritableByOthers",
     [](const fs::path& root) {
         fs::create_directory(root / "shared");
         fs::permissions(root / "shared", fs::perms::all);
         return root / "shared";
     }},
};

std::string runtimeCaseName(const ::testing::TestParamInfo<RuntimeCase>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(RuntimeFolders, SecondCopyTest, ::testing::ValuesIn(kRuntimeCases), runtimeCaseName);

// What stands in the temp folder before the game starts, with $XDG_RUNTIME_DIR unset.
struct UnsafeCase {
    const char* name;
    bool needsRoot;  // gives a file to another user
    std::function<void(const fs::path& privateFolder, const fs::path& root)> plant;
    const char* fault;  // the end of the game's one line
};

void PrintTo(const UnsafeCase& tested, std::ostream* out) { *out << tested.name; }

class UnsafeLockTest : public GameStartTest, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(UnsafeLockTest, KeepsTheGameFromStartingAndSaysWhy)
{
    const UnsafeCase& unsafe = GetParam();
    if (unsafe.needsRoot && geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    unsafe.plant(privateFolder(), root_);
    std::ofstream(log()) << "a running copy's line\n";

    pid_t game = start("game.txt", std::nullopt);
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
    pid_t game = start("game.txt", root_);
    ASSERT_TRUE(started("game.txt")) << said("game.txt");
    EXPECT_EQ(stop(game, GetParam().signal), std::optional<int>(0)) << said("game.txt");
    EXPECT_NE(readText(log()).find("shut down"), std::string::npos) << readText(log());
}

const StopSignal kStopSignals[] = {{"Hangup", SIGHUP}, {"Interrupt", SIGINT}, {"Terminate", SIGTERM}};

std::string stopSignalName(const ::testing::TestParamInfo<StopSignal>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::ValuesIn(kStopSignals), stopSignalName);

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
    pid_t game = start("game.txt", root_);
    ASSERT_TRUE(started("game.txt")) << said("game.txt");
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

}  // namespace
