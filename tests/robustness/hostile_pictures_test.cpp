// Picture files made to keep a decoder busy far beyond their size: progressive JPEGs inside the
// pixel cap with thousands of scans, and a PNG with a thousand compressed text chunks. Each is
// put in the place of a picture the game loads at start, in darkmaze-replay and in the real game
// on SDL's dummy drivers: the file is refused and named in Log.txt, the game goes on, and its
// peak resident memory stays far below what decoding such a file takes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "case_names.hpp"
#include "data_folder.hpp"
#include "game_process.hpp"
#include "hostile_pictures.hpp"
#include "spoiled_run.hpp"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr long kPeakLimitKb = 300 * 1024;
// Each file is refused within a second on a calm machine; these bounds are only there so that a
// hang fails the test, far above anything a loaded machine under the sanitizers comes near.
constexpr auto kRunLimit = 120s;

struct HostileCase {
    const char* name = "";
    const char* gamePath = "";
    std::function<Bytes()> make;
    const char* reason = "";  // what Log.txt says after the path
};

void PrintTo(const HostileCase& tested, std::ostream* out) { *out << tested.name; }

// A thousand zTXt chunks, each inflating to just under libpng's limit for one chunk (8,000,000).
Bytes manyCompressedTexts()
{
    Bytes chunk = compressedTextChunk(7'900'000);
    return smallPng(std::vector<Bytes>(1000, chunk));
}

const HostileCase kCases[] = {
    {.name = "JpegLongestProgression",
     .gamePath = "Image\\タイトル.jpg",
     .make = [] { return progressiveJpeg(2048, 2048, 3, false, longestProgression(3)); },
     .reason = "JPEG scans walk too many blocks"},
    {.name = "JpegRefinementsRepeated",
     .gamePath = "Image\\タイトル.jpg",
     .make = [] { return progressiveJpeg(2048, 2048, 3, false, repeatedRefinements(3, 5000)); },
     .reason = "JPEG scans out of order"},
    {.name = "JpegArithmeticEmptyScans",
     .gamePath = "Image\\GAMEOVER.jpg",
     .make = [] { return progressiveJpeg(2048, 2048, 3, true, longestProgression(3)); },
     .reason = "JPEG scans walk too many blocks"},
    {.name = "JpegArithmeticDcScansRepeated",
     .gamePath = "Image\\happyend.jpg",
     .make = [] { return progressiveJpeg(2048, 2048, 3, true, repeatedDcScans(3, 10000)); },
     .reason = "JPEG scans out of order"},
    {.name = "PngCompressedTextChunks",
     .gamePath = "Image\\window.png",
     .make = manyCompressedTexts,
     .reason = "PNG with too many ancillary chunks"},
};

struct Ended {
    std::optional<int> exitCode;  // nothing: it did not end in time, and was killed
    long peakKb = 0;              // its peak resident size (wait4's ru_maxrss)
};

// Waits for the process and reads its peak resident size, which only wait4 tells.
Ended waitWithUsage(pid_t pid, std::chrono::seconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            return {std::nullopt, usage.ru_maxrss};
        }
        std::this_thread::sleep_for(10ms);
    }
    std::optional<int> code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {code, usage.ru_maxrss};
}

class HostilePictureTest : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override
    {
        folder_ = makeDataFolder("hostile-picture");
        ASSERT_FALSE(folder_.empty());
        fs::path file = findDataFile(folder_, GetParam().gamePath);
        ASSERT_FALSE(file.empty()) << GetParam().gamePath;
        makeOwnCopy(file);
        Bytes bytes = GetParam().make();
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void TearDown() override { fs::remove_all(folder_); }

    std::string log() const { return readText(folder_ / "Log.txt"); }
    std::string refusal() const { return std::string("failed to load ") + GetParam().gamePath + ": " + GetParam().reason; }

    fs::path folder_;
};

TEST_P(HostilePictureTest, IsRefusedByTheReplayDriverWithinItsMemory)
{
    SpoiledRun run = startRun(folder_, GetParam().name, "1\n", 30);
    ASSERT_GT(run.pid, 0);
    Ended ended = waitWithUsage(run.pid, kRunLimit);
    std::string errors = readText(folder_ / "errors.txt");
    ASSERT_TRUE(ended.exitCode.has_value()) << "the run did not end in time";
    EXPECT_EQ(*ended.exitCode, 0) << errors;
    EXPECT_FALSE(hasSanitizerReport(errors)) << errors;
    EXPECT_NE(log().find(refusal()), std::string::npos) << log();
    EXPECT_LT(ended.peakKb, kPeakLimitKb);
}

TEST_P(HostilePictureTest, IsRefusedByTheRealGameWithinItsMemory)
{
    // A lock of this test's own: the game makes the folder, mode 0700.
    pid_t game = startProgram({{kGameProgram}, {"DARKMAZE_LOCK_DIR=" + (folder_ / "lock").string()}, folder_,
                               folder_ / "output.txt"});
    ASSERT_GT(game, 0);
    // The game loads every picture before its first frame, and says so in Log.txt.
    bool started = waitUntil([&] { return log().find("video driver") != std::string::npos && log().find(refusal()) != std::string::npos; });
    kill(game, SIGTERM);
    Ended ended = waitWithUsage(game, kRunLimit);
    std::string output = readText(folder_ / "output.txt");
    EXPECT_TRUE(started) << log();
    ASSERT_TRUE(ended.exitCode.has_value()) << "the game did not end in time";
    EXPECT_EQ(*ended.exitCode, 0) << output;
    EXPECT_FALSE(hasSanitizerReport(output)) << output;
    EXPECT_LT(ended.peakKb, kPeakLimitKb);
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostilePictureTest, ::testing::ValuesIn(kCases), caseName);

}  // namespace
