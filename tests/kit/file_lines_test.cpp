// The kit's file operations: handles, paths, the recorded calls and the line rules.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "case_names.hpp"
#include "file_text.hpp"
#include "fixture_files.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

std::string repeat(char c, std::size_t count) { return std::string(count, c); }

// Every line of a file as the reader sees it: the text before the first NUL of each call.
std::vector<std::string> readLines(const std::string& path, int size)
{
    // The buffer holds exactly size bytes with no sentinel; each line is the text up to the first
    // NUL the call left in it.
    std::vector<std::string> lines;
    int file = openFileForReading(path.c_str(), 0);
    EXPECT_GT(file, 0);
    std::vector<char> buffer(static_cast<std::size_t>(size));
    while (isEndOfFile(file) == 0) {
        // Guards against a reader that stops moving, which would otherwise loop forever.
        if (lines.size() > 10000) {
            ADD_FAILURE() << "the read position stopped moving";
            break;
        }
        EXPECT_EQ(readFileLine(buffer.data(), size, file), 0);
        lines.emplace_back(buffer.data());
    }
    // After the loop the reader must still report the end, and the handle must close cleanly.
    EXPECT_EQ(isEndOfFile(file), 1);
    EXPECT_EQ(closeFile(file), 0);
    return lines;
}

// One file's bytes, the buffer size it is read with, and the lines expected; size defaults to
// 1000, which leaves 999 bytes for text.
struct LineCase {
    const char* name = "";
    std::string bytes{};  // the file's
    int size = 1000;      // the buffer size handed to readFileLine
    std::vector<std::string> lines{};
};

// Lets GoogleTest print a case by its name rather than by its raw bytes.
void PrintTo(const LineCase& lineCase, std::ostream* out) { *out << lineCase.name; }

// Lengths on each side of the 999 bytes a 1000-byte buffer can hold.
const std::string x997 = repeat('x', 997);
const std::string x998 = repeat('x', 998);
const std::string x999 = repeat('x', 999);
const std::string lead = "\x82";
// A lead byte with its trail byte; lead alone is a lead byte with nothing after it.
const std::string kana = "\x82\xA0";  // one double-byte character

// A line ends only at CR LF, and a call takes at most size - 1 bytes: x998 + CR fills 999, so the
// LF begins the next line. A lead byte never ends a cut; it moves to the next line whole with its
// pair, unless the buffer is two bytes. A lead byte takes the byte after it, even CR or NUL. Once
// a NUL is met, the call consumes every byte it could take, CR LF included: with size 6 that is
// "ab\0cd", so "ef" follows.
const LineCase lineCases[] = {
    {.name = "CrLfEndsLine", .bytes = "a,b\r\nc", .lines = {"a,b", "c"}},
    {.name = "FinalCrLfMakesNoLine", .bytes = "a\r\n", .lines = {"a"}},
    {.name = "EmptyLines", .bytes = "\r\n\r\na\r\n", .lines = {"", "", "a"}},
    {.name = "LoneLfAndLoneCrEndNothing", .bytes = "1,2\n3\r4\r\n", .lines = {"1,2\n3\r4"}},
    {.name = "LongLineCutAt999", .bytes = x999 + repeat('y', 501), .lines = {x999, repeat('y', 501)}},
    {.name = "Line999ThenCrLfGivesEmptyLine", .bytes = x999 + "\r\nz", .lines = {x999, "", "z"}},
    {.name = "Line998KeepsCrLfGoesToNextLine", .bytes = x998 + "\r\nz", .lines = {x998 + "\r", "\nz"}},
    {.name = "Line997ThenCrLfWhole", .bytes = x997 + "\r\n", .lines = {x997}},
    {.name = "LeadByteAtCutBeginsNextLine", .bytes = x998 + kana + "yy", .lines = {x998, kana + "yy"}},
    {.name = "LeadByteAtCutSmallBuffer", .bytes = "ab" + kana + "c", .size = 4, .lines = {"ab", kana + "c"}},
    {.name = "LeadByteTakesCrOfCrLf", .bytes = "a" + lead + "\r\nb\r\nc", .lines = {"a" + lead + "\r\nb", "c"}},
    {.name = "LeadByteTakesNul", .bytes = lead + "\0a\r\nb"s, .lines = {lead, "b"}},
    {.name = "NulEndsTextAndRestOfFileTakenIn", .bytes = "ab\0cd\r\nef"s, .lines = {"ab"}},
    {.name = "NulSkipsOnlyBytesTakenIn", .bytes = "ab\0cd"s + "ef", .size = 6, .lines = {"ab", "ef"}},
    {.name = "CrAtCutBelongsToLine", .bytes = "abc\r\nd", .size = 5, .lines = {"abc\r", "\nd"}},
    {.name = "LoneLeadByteEndsFile", .bytes = "ab" + lead, .lines = {"ab" + lead}},
    {.name = "BufferOfTwoStillMovesOn", .bytes = kana, .size = 2, .lines = {lead, "\xA0"}},
    {.name = "EmptyFile", .bytes = "", .lines = {}},
};

class LineRulesTest : public GameTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRulesTest, DeliversLines)
{
    TempDir dir;
    // Writes the case's bytes to a fresh folder and compares every line read back with the buffer
    // size the case gives.
    EXPECT_EQ(readLines(dir.write("lines.csv", GetParam().bytes), GetParam().size), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Files, LineRulesTest, ::testing::ValuesIn(lineCases), caseName);

// A lead byte swallows the CR of a CR LF; any other byte leaves the CR LF to end the line.
struct LeadByteCase {
    int byte = 0;
    bool isLead = false;
};

class LeadByteRangeTest : public GameTest, public ::testing::WithParamInterface<LeadByteCase> {};

TEST_P(LeadByteRangeTest, OnlyLeadBytesTakeTheNextByte)
{
    // "a", the byte under test, then CR LF and "z"; a lead byte makes the CR part of the first
    // line.
    const std::string first = "a"s + static_cast<char>(GetParam().byte);
    TempDir dir;
    auto lines = readLines(dir.write("lead.csv", first + "\r\nz"), 1000);
    // A lead byte keeps the whole file as one line; any other byte gives two lines split at the CR
    // LF.
    std::vector<std::string> expected = GetParam().isLead ? std::vector{first + "\r\nz"} : std::vector{first, "z"s};
    EXPECT_EQ(lines, expected);
}

// Each side of the edges of the two lead-byte ranges, 0x81-0x9F and 0xE0-0xFC.
const LeadByteCase leadByteCases[] = {
    {.byte = 0x80, .isLead = false}, {.byte = 0x81, .isLead = true},  {.byte = 0x9F, .isLead = true},
    {.byte = 0xA0, .isLead = false}, {.byte = 0xDF, .isLead = false}, {.byte = 0xE0, .isLead = true},
    {.byte = 0xFC, .isLead = true},  {.byte = 0xFD, .isLead = false},
};

std::string byteName(const ::testing::TestParamInfo<LeadByteCase>& info)
{
    // Sixteen bytes hold "Byte0x" with two hex digits and the NUL.
    char name[16];
    // The byte is printed as two upper-case hex digits, e.g. 0x9F gives "Byte0x9F".
    std::snprintf(name, sizeof name, "Byte0x%02X", static_cast<unsigned>(info.param.byte));
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, LeadByteRangeTest, ::testing::ValuesIn(leadByteCases), byteName);

class FileOpsTest : public GameTest {
protected:
    // Each test writes its files in a temporary folder of its own.
    TempDir dir;
};

TEST_F(FileOpsTest, PathTakesBackslashesAndIgnoresCase)
{
    dir.write("Maps/Room.CSV", "1,2\r\n");
    // The file was written as Maps/Room.CSV; the game's path uses backslashes and other letter
    // cases, yet still finds it.
    std::string gamePath = dir.path.string() + "\\maps\\ROOM.csv";
    EXPECT_EQ(readLines(gamePath, 1000), std::vector<std::string>{"1,2"});
}

TEST_F(FileOpsTest, WhatCannotBeOpenedGivesZeroAndALogLine)
{
    dir.write("present.csv", "1");
    // A missing file, a folder, a file under a missing folder and an empty path each give 0 and a
    // "cannot open" line naming the path.
    const std::string paths[] = {
        (dir.path / "missing.csv").string(),
        dir.path.string(),  // a folder is no file
        (dir.path / "nowhere" / "present.csv").string(),
        "",
    };
    for (const auto& path : paths) {
        EXPECT_EQ(openFileForReading(path.c_str(), 0), 0) << path;
        EXPECT_NE(readText("Log.txt").find("cannot open " + path), std::string::npos) << path;
    }
    // A null path also gives 0.
    EXPECT_EQ(openFileForReading(nullptr, 0), 0);
}

// The game opens the same maps at every floor: Log.txt names a file that fails once for each
// reason, until the kit starts again.
TEST_F(FileOpsTest, EachFailingFileIsNamedOncePerReason)
{
    std::string missing = (dir.path / "missing.csv").string();
    std::string other = (dir.path / "other.csv").string();
    auto count = [](const std::string& text) {
        std::string log = readText("Log.txt");
        std::size_t found = 0;
        // Counts every place the text appears in the log, looking again one byte past each find.
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
        return found;
    };
    // Five failed opens of each file still leave only one log line for each.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(openFileForReading(missing.c_str(), 0), 0);
        EXPECT_EQ(openFileForReading(other.c_str(), 0), 0);
    }
    EXPECT_EQ(count("cannot open " + missing + ": "), 1u);
    EXPECT_EQ(count("cannot open " + other + ": "), 1u);

    // A folder now stands at the path, so the same file fails for a new reason, and that reason is
    // logged once more.
    fs::create_directory(missing);  // the same file, failing for another reason
    EXPECT_EQ(openFileForReading(missing.c_str(), 0), 0);
    EXPECT_EQ(count("cannot open " + missing + ": not a regular file"), 1u);

    // Restarting the kit starts a new Log.txt and forgets which failures were already named, so
    // other.csv is named again.
    endKit();
    ASSERT_EQ(initKit(), 0);
    EXPECT_EQ(openFileForReading(other.c_str(), 0), 0);
    EXPECT_EQ(count("cannot open " + other + ": "), 1u) << "a new start names it again in the new Log.txt";
}

TEST_F(FileOpsTest, AFileOverSixtyFourKibibytesIsRefusedUnread)
{
    // The limit is 65536 bytes inclusive: exactly 64 KiB opens, and one byte more is refused with
    // its own log line.
    std::string largest = dir.write("largest.csv", repeat('1', 64 * 1024));
    std::string over = dir.write("over.csv", repeat('1', 64 * 1024 + 1));
    int file = openFileForReading(largest.c_str(), 0);
    EXPECT_GT(file, 0);
    closeFile(file);
    EXPECT_EQ(openFileForReading(over.c_str(), 0), 0);
    EXPECT_NE(readText("Log.txt").find("cannot open " + over + ": file too large (over 65536 bytes)"), std::string::npos) << readText("Log.txt");
}

TEST_F(FileOpsTest, HandlesRunOutAndComeBack)
{
    std::string path = dir.write("one.csv", "1");
    std::vector<int> handles;
    // Thirty-two files can be open at once, each with a different handle.
    for (int i = 0; i < 32; ++i) handles.push_back(openFileForReading(path.c_str(), 0));
    for (int handle : handles) EXPECT_GT(handle, 0);
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end()) << "handles must differ";

    // The 33rd open gives -1, unlike the 0 of a file that cannot be opened, and logs that no
    // handle is free.
    EXPECT_EQ(openFileForReading(path.c_str(), 0), -1);
    EXPECT_NE(readText("Log.txt").find("no free file handle"), std::string::npos);

    // Closing one handle frees a place, and the next open gets a handle that reads from the start.
    EXPECT_EQ(closeFile(handles[5]), 0);
    int again = openFileForReading(path.c_str(), 0);
    EXPECT_GT(again, 0);
    EXPECT_EQ(isEndOfFile(again), 0) << "a reused handle starts at the beginning";
    handles[5] = again;
    for (int handle : handles) EXPECT_EQ(closeFile(handle), 0);
}

TEST_F(FileOpsTest, EndingTheKitClosesWhatWasLeftOpen)
{
    std::string path = dir.write("one.csv", "1");
    std::vector<int> handles;
    for (int i = 0; i < 32; ++i) handles.push_back(openFileForReading(path.c_str(), 0));
    endKit();
    ASSERT_EQ(initKit(), 0);
    // Ending the kit closed all thirty-two, so an old handle is refused with -1 and a new open
    // finds a free handle.
    EXPECT_EQ(isEndOfFile(handles[0]), -1) << "a handle from before is no open file";
    int again = openFileForReading(path.c_str(), 0);
    EXPECT_GT(again, 0) << "every handle is free again";
    closeFile(again);
}

TEST_F(FileOpsTest, HandlesThatAreNoOpenFileAreRefused)
{
    std::string path = dir.write("one.csv", "1");
    int closed = openFileForReading(path.c_str(), 0);
    ASSERT_EQ(closeFile(closed), 0);
    // 0, -1, 33, 1000 and a closed handle are all refused by each call, and the buffer keeps its
    // text.
    for (int handle : {0, -1, 33, 1000, closed}) {
        char buffer[8] = "keep";
        EXPECT_EQ(isEndOfFile(handle), -1) << handle;
        EXPECT_EQ(readFileLine(buffer, sizeof buffer, handle), -1) << handle;
        EXPECT_STREQ(buffer, "keep");
        EXPECT_EQ(closeFile(handle), -1) << handle;
    }
}

TEST_F(FileOpsTest, BadBufferOrEndOfFileReadsNothing)
{
    std::string path = dir.write("one.csv", "ab\r\n");
    int file = openFileForReading(path.c_str(), 0);
    char buffer[8] = "keep";
    // A null buffer, or one of 1 or 0 bytes, is refused without touching the buffer or the read
    // position.
    EXPECT_EQ(readFileLine(nullptr, 8, file), -1);
    EXPECT_EQ(readFileLine(buffer, 1, file), -1);
    EXPECT_EQ(readFileLine(buffer, 0, file), -1);
    EXPECT_STREQ(buffer, "keep");

    EXPECT_EQ(readFileLine(buffer, sizeof buffer, file), 0);
    EXPECT_STREQ(buffer, "ab") << "the refused calls must not move the read position";
    // Reading "ab" with its CR LF reaches the end, and a further read is refused with -1.
    EXPECT_EQ(isEndOfFile(file), 1);
    std::strcpy(buffer, "keep");
    EXPECT_EQ(readFileLine(buffer, sizeof buffer, file), -1);
    EXPECT_STREQ(buffer, "keep");
    closeFile(file);
}

TEST_F(FileOpsTest, EveryCallIsRecordedWithItsPath)
{
    std::string path = dir.write("one.csv", "1\r\n");
    int file = openFileForReading(path.c_str(), 0);
    char buffer[8];
    isEndOfFile(file);
    readFileLine(buffer, sizeof buffer, file);
    closeFile(file);
    // Closing an already closed handle is still recorded, but with an empty path.
    closeFile(file);

    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& call : headless::takeCalls()) seen.emplace_back(call.op, call.path);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"openFile", path}, {"isEndOfFile", path}, {"readFileLine", path}, {"closeFile", path}, {"closeFile", ""}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
