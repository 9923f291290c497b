// A key script that cannot be read is an argument error for darkmaze-replay, never a run with no
// keys: a folder named as the keys file, or "-" with standard input closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "game_process.hpp"
#include "replay_process.hpp"

namespace {

namespace fs = std::filesystem;

struct KeysCase {
    const char* name;
    const char* keys;  // the --keys value
    bool inputClosed;
    const char* said;  // how the one line goes on after "darkmaze-replay: "
};

void PrintTo(const KeysCase& tested, std::ostream* out) { *out << tested.name; }

class UnreadableKeysTest : public ::testing::TestWithParam<KeysCase> {};

TEST_P(UnreadableKeysTest, IsAnArgumentErrorOfOneLine)
{
    const KeysCase& keys = GetParam();
    fs::path folder = makeScratchFolder("keys");
    ASSERT_FALSE(folder.empty());
    fs::create_directory(folder / "keys");
    pid_t replay = startProgram({{kReplayProgram, "--data", kGeneratedData.string(), "--iterations", "3", "--keys",
                                  keys.keys},
                                 {},
                                 folder,
                                 folder / "output.txt",
                                 keys.inputClosed});
    EXPECT_EQ(waitForExit(replay, std::chrono::seconds(60)), std::optional<int>(2));
    std::string output = readText(folder / "output.txt");
    EXPECT_EQ(output.rfind(std::string("darkmaze-replay: ") + keys.said, 0), 0u) << output;
    EXPECT_EQ(countOf(output, "\n"), 1) << output;
    fs::remove_all(folder);
}

const KeysCase kKeysCases[] = {
    {"AFolder", "keys", false, "cannot read keys file 'keys': Is a directory"},
    {"ClosedStandardInput", "-", true, "cannot read keys from standard input: Bad file descriptor"},
};

std::string keysCaseName(const ::testing::TestParamInfo<KeysCase>& tested) { return tested.param.name; }

INSTANTIATE_TEST_SUITE_P(KeyScripts, UnreadableKeysTest, ::testing::ValuesIn(kKeysCases), keysCaseName);

}  // namespace
