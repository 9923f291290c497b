// darkmaze-replay run as a program: its exit codes and messages, the trace's lines and fields,
// the shots, the key script and the same run for the same seed.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "replay_process.hpp"

namespace {

namespace fs = std::filesystem;

// Binary mode writes each "\n" as it stands, so the driver sees the same bytes on every platform.
void writeFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A scratch folder for one test; the driver runs with it as its working directory.
class ReplayCliTest : public ::testing::Test {
protected:
    // The "empty" folder serves as a data folder with no data files in it, for runs that need no
    // pictures or music.
    void SetUp() override { fs::create_directory(dir_ / "empty"); }

    // Runs the driver in the scratch folder; standard input from stdinFile, or none.
    ReplayOutcome replay(const std::vector<std::string>& args, const fs::path& stdinFile = {}) const
    {
        return runReplay(args, dir_, stdinFile);
    }

    // folder_ is declared before dir_, and members are built in declaration order, so dir_ copies
    // a path that already exists.
    const TempDir folder_{"replay"};
    const fs::path dir_ = folder_.path;
};

TEST_F(ReplayCliTest, BadArgumentsExitWithTwoAndOneLine)
{
    writeFile(dir_ / "bad-key.txt", "3 Z\n5 Jump\n");
    // The key script counts iterations from 1, so a line for iteration 0 must be refused.
    writeFile(dir_ / "bad-iteration.txt", "0 Z\n");
    // Each case is one kind of refusal: an unknown option, a stray argument, a bad or signed
    // number, a missing value, a bad key script, a bad shot range, --shot-at or --state-at used
    // alone, a missing data folder, a trace in a missing folder and a shot folder that is really a
    // file.
    const std::vector<std::string> cases[] = {
        {"--bogus"},
        {"extra"},
        {"--seed", "x"},
        {"--seed", "-1"},
        {"--iterations", "12abc"},
        {"--iterations", "+5"},
        {"--iterations"},
        {"--keys", "no-such-file.txt"},
        {"--keys", "bad-key.txt"},
        {"--keys", "bad-iteration.txt"},
        {"--shots", "shots", "--shot-at", "4-2"},
        {"--shots", "shots", "--shot-at", "1,,2"},
        {"--shot-at", "3"},
        {"--state-at", "0"},
        {"--data", "no-such-folder"},
        {"--trace", "no-such-folder/trace.json"},
        {"--shots", "bad-key.txt"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        ReplayOutcome outcome = replay(args);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.out, "");
        std::vector<std::string> lines = linesOf(outcome.err);
        ASSERT_EQ(lines.size(), 1u) << outcome.err;
        // rfind from position 0 only matches at the start, so this checks that the one line begins
        // with the driver's name.
        EXPECT_EQ(lines[0].rfind("darkmaze-replay: ", 0), 0u) << lines[0];
    }
}

// The names of a trace object's fields in the order they are written, nested ones included.
std::vector<std::string> traceFieldsInOrder()
{
    // Three enemies follow "enemies"; the four spot fields are used for keySpot, batterySpot and
    // each of the two memo spots, while warpSpot has only room, col and row.
    const std::vector<std::string> enemy = {"room", "col", "row", "dx", "dy", "heading", "moving",
                                            "stepStart", "chasing", "chaseDir", "offsetX", "offsetY", "active"};
    const std::vector<std::string> spot = {"room", "col", "row", "present"};
    std::vector<std::string> fields = {"iteration", "gameState", "floorIndex", "timeCount", "lightLevel",
                                       "batteryCount", "memoCount", "hasKey", "player", "room", "col", "row",
                                       "dx", "dy", "facing", "moving", "stepStart", "offsetX", "offsetY", "enemies"};
    for (int i = 0; i < 3; ++i) fields.insert(fields.end(), enemy.begin(), enemy.end());
    fields.push_back("keySpot");
    fields.insert(fields.end(), spot.begin(), spot.end());
    fields.push_back("batterySpot");
    fields.insert(fields.end(), spot.begin(), spot.end());
    fields.push_back("memoSpots");
    for (int i = 0; i < 2; ++i) fields.insert(fields.end(), spot.begin(), spot.end());
    fields.insert(fields.end(), {"warpSpot", "room", "col", "row", "sounds"});
    return fields;
}

// Where each field is missing or out of order, the first such field; empty when all are there.
std::string firstMissingField(const std::string& line)
{
    std::size_t at = 0;
    for (const std::string& field : traceFieldsInOrder()) {
        // Each search starts where the last field was found, so a field present only earlier in
        // the line counts as missing; this is how the repeated names room, col and row are tied to
        // their own objects.
        at = line.find("\"" + field + "\":", at);
        if (at == std::string::npos) return field;
    }
    return {};
}

// A JSON array of exactly nine integers with no spaces, such as [0,1,-1,0,0,0,0,0,2].
std::string nineNumbers() { return R"(\[(-?\d+,){8}-?\d+\])"; }
// Wraps an item pattern into an array of nine of it; doorMatrix is nine of nine numbers and
// roomKinds nine of nine of nine.
std::string nineOf(const std::string& item) { return R"(\[()" + item + ",){8}" + item + R"(\])"; }

TEST_F(ReplayCliTest, TraceHasOneObjectPerIterationWithEveryField)
{
    // A trace of "-" goes to standard output; --state-at "2,10-11" adds doorMatrix and roomKinds
    // to iterations 2, 10 and 11 only.
    ReplayOutcome outcome = replay({"--data", "empty", "--iterations", "12", "--trace", "-", "--state-at", "2,10-11"});

    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    std::vector<std::string> lines = linesOf(outcome.out);
    ASSERT_EQ(lines.size(), 12u);
    const std::regex doorMatrix("\"doorMatrix\":" + nineOf(nineNumbers()));
    const std::regex roomKinds("\"roomKinds\":" + nineOf(nineOf(nineNumbers())));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        int iteration = static_cast<int>(i) + 1;
        SCOPED_TRACE("iteration " + std::to_string(iteration));
        // Lines start with their own iteration, 1 to 12, with iteration as the first field.
        EXPECT_EQ(line.rfind("{\"iteration\":" + std::to_string(iteration) + ",", 0), 0u);
        EXPECT_EQ(line.back(), '}');
        EXPECT_EQ(firstMissingField(line), "");
        bool withState = iteration == 2 || iteration == 10 || iteration == 11;
        EXPECT_EQ(std::regex_search(line, doorMatrix), withState);
        EXPECT_EQ(std::regex_search(line, roomKinds), withState);
    }
    // The state after each iteration: NewGame has moved on to TitleMusic, then the title.
    EXPECT_NE(lines[0].find("\"gameState\":4,"), std::string::npos);
    EXPECT_NE(lines[1].find("\"gameState\":3,"), std::string::npos);
}

TEST_F(ReplayCliTest, KeysComeFromTheScriptOrStandardInput)
{
    // Z from iteration 3 leaves the title; Esc held from 5 sets up a floor in every iteration.
    const std::string script = "# title, then play\n3 Z\n4\n5 Esc   # hold\n7 g ESC\n";
    writeFile(dir_ / "keys.txt", script);
    const std::vector<std::string> args = {"--data", "empty", "--iterations", "8", "--trace", "-"};
    // The iterations traced: 1 NewGame gives 4, 2 gives the title's 3, Z in 3 gives 0, 4 gives 1,
    // and Esc from 5 on gives 0 each time.
    const char* const statesAfter[] = {"4", "3", "0", "1", "0", "0", "0", "0"};

    std::vector<std::string> withFile = args;
    withFile.insert(withFile.end(), {"--keys", "keys.txt"});
    std::vector<std::string> withStdin = args;
    withStdin.insert(withStdin.end(), {"--keys", "-"});
    // The script file is also fed as standard input, and both runs must give the same states.
    for (const ReplayOutcome& outcome : {replay(withFile), replay(withStdin, dir_ / "keys.txt")}) {
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        std::vector<std::string> lines = linesOf(outcome.out);
        ASSERT_EQ(lines.size(), 8u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NE(lines[i].find(std::string("\"gameState\":") + statesAfter[i] + ","), std::string::npos)
                << "iteration " << i + 1;
        }
    }
}

TEST_F(ReplayCliTest, TheSameSeedGivesTheSameRun)
{
    writeFile(dir_ / "keys.txt", "3 Z\n4\n8 Down\n20 Right\n");
    auto run = [this](const std::string& seed) {
        // --state-at 10 puts the floor's door and room layout into the comparison as well.
        return replay({"--data", "empty", "--iterations", "40", "--seed", seed, "--keys", "keys.txt",
                       "--trace", "-", "--state-at", "10"});
    };
    ReplayOutcome first = run("7");
    ReplayOutcome again = run("7");

    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(linesOf(first.out).size(), 40u);
    EXPECT_EQ(first.out, again.out);
    // A different seed must change the output, or the seed would not reach the game.
    EXPECT_NE(first.out, run("8").out) << "the seed makes no difference";
}

bool allBlack(SDL_Surface* picture)
{
    // RGB24 drops alpha and gives three bytes per pixel; only the first w * 3 bytes of each row
    // are read, since pitch can add padding.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGB24, 0);
    const auto* bytes = static_cast<const Uint8*>(rgb->pixels);
    bool black = true;
    for (int y = 0; y < rgb->h && black; ++y) {
        for (int x = 0; x < rgb->w * 3; ++x) black = black && bytes[y * rgb->pitch + x] == 0;
    }
    SDL_FreeSurface(rgb);
    return black;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    // Names are sorted because directory_iterator yields entries in no set order.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ReplayCliTest, ShotsAreWrittenForTheChosenIterations)
{
    // "1,3-4" names iterations 1, 3 and 4, the range counting both ends; without --shot-at only
    // the last iteration, here 5, is shot.
    ReplayOutcome chosen = replay({"--data", "empty", "--iterations", "6", "--shots", "shots", "--shot-at", "1,3-4"});
    ReplayOutcome last = replay({"--data", "empty", "--iterations", "5", "--shots", "last"});

    ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
    ASSERT_EQ(last.exitCode, 0) << last.err;
    EXPECT_EQ(namesIn(dir_ / "shots"), (std::vector<std::string>{"000001.png", "000003.png", "000004.png"}));
    EXPECT_EQ(namesIn(dir_ / "last"), std::vector<std::string>{"000005.png"});
    SDL_Surface* first = IMG_Load((dir_ / "shots" / "000001.png").c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->w, 640);
    EXPECT_EQ(first->h, 480);
    EXPECT_TRUE(allBlack(first)) << "the NewGame iteration draws nothing";
    SDL_FreeSurface(first);
}

// Files named on the command line are the caller's, not the data folder's.
TEST_F(ReplayCliTest, RelativeNamesAreTakenFromTheCallersFolder)
{
    writeFile(dir_ / "keys.txt", "3 Z\n");
    // Every name here is relative; the data folder is "empty", yet the keys, trace and shots must
    // all resolve against the scratch folder.
    ReplayOutcome outcome = replay({"--data", "empty", "--iterations", "3", "--keys", "keys.txt", "--trace", "trace.json",
                              "--shots", "shots"});

    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(linesOf(readText(dir_ / "trace.json")).size(), 3u);
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "000003.png"));
    EXPECT_FALSE(fs::exists(dir_ / "empty" / "trace.json"));
    EXPECT_TRUE(fs::exists(dir_ / "empty" / "Log.txt")) << "the kit's log belongs in the data folder";
}

// On the generated data: the title music starts in iteration 2, Z leads to a floor whose set-up
// stops it and starts the dungeon music, and the title shot shows the title picture.
TEST_F(ReplayCliTest, GeneratedDataPlaysTheTitleThenAFloor)
{
    // Z is held in iteration 3 only; the line for 4 releases it.
    writeFile(dir_ / "keys.txt", "3 Z\n4\n");
    ReplayOutcome outcome = replay({"--data", kGeneratedData.string(), "--iterations", "30", "--keys", "keys.txt",
                              "--trace", "-", "--shots", "shots", "--shot-at", "3,30"});

    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    std::vector<std::string> lines = linesOf(outcome.out);
    ASSERT_EQ(lines.size(), 30u);
    const std::string titlePlay = R"("sounds":[{"op":"play","file":"Music\\title.ogg","mode":1}])";
    const std::string floorMusic = R"("sounds":[{"op":"stop","file":"Music\\title.ogg"},)"
                                   R"({"op":"play","file":"Music\\dungeonnormal.ogg","mode":3}])";
    // lines[1] is iteration 2 and lines[3] is iteration 4, the first play frame after the floor's
    // set-up.
    EXPECT_NE(lines[1].find(titlePlay), std::string::npos) << lines[1];
    EXPECT_NE(lines[3].find(floorMusic), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("\"gameState\":1,"), std::string::npos);
    // Iterations 1, 3, 5 and 30 start and stop no sound, so their lists must be empty.
    for (std::size_t i : {0u, 2u, 4u, 29u}) EXPECT_NE(lines[i].find("\"sounds\":[]"), std::string::npos) << i + 1;
    SDL_Surface* title = IMG_Load((dir_ / "shots" / "000003.png").c_str());
    ASSERT_NE(title, nullptr);
    // The title shot at iteration 3 must show the title picture, unlike the all-black NewGame shot
    // on the empty data.
    EXPECT_FALSE(allBlack(title));
    SDL_FreeSurface(title);
}

}  // namespace
