// The kit's file operations: handles, paths, the recorded calls and the line rules.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    // Lines are read until isEndOfFile stops reporting 0; each readFileLine must return 0, and the
    // string built from the buffer stops at its first NUL, so bytes after a NUL in one call never
    // reach the result.
    std::vector<std::string> lines;
    int file = openFileForReading(path.c_str(), 0);
    EXPECT_GT(file, 0);
    std::vector<char> buffer(static_cast<std::size_t>(size));
    while (isEndOfFile(file) == 0) {
        // A reader whose position never advances would loop forever; after 10000 lines the test
        // fails and leaves the loop instead.
        if (lines.size() > 10000) {
            ADD_FAILURE() << "the read position stopped moving";
            break;
        }
        EXPECT_EQ(readFileLine(buffer.data(), size, file), 0);
        lines.emplace_back(buffer.data());
    }
    // After the loop isEndOfFile must report exactly 1, since -1 would mean the handle was not an
    // open file rather than a finished one.
    EXPECT_EQ(isEndOfFile(file), 1);
    EXPECT_EQ(closeFile(file), 0);
    return lines;
}

// Takes the whole Log.txt from the working directory, so callers search it for a message instead
// of comparing it whole.
std::string readLog()
{
    std::ifstream log("Log.txt");
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

struct LineCase {
    const char* name;
    std::string bytes;
    // A size of n leaves room for n - 1 bytes and the NUL. Once a call meets a NUL it still takes
    // bytes in: with 1000, "ab\0cd\r\nef" goes in whole and only "ab" comes out, while with 6 just
    // "ab\0cd" goes in and "ef" follows; with 2 the lone lead byte is taken, so the position still
    // moves.
    int size;  // buffer size handed to readFileLine
    std::vector<std::string> lines;
};

// gtest prints parameters through PrintTo; printing only the name keeps raw bytes such as the long
// fillers out of failure messages.
void PrintTo(const LineCase& lineCase, std::ostream* out) { *out << lineCase.name; }

// The fillers sit around a 1000-byte buffer holding 999 bytes plus NUL: x999 fills a call exactly,
// x998 leaves room for one more byte, x997 for two.
const std::string x997 = repeat('x', 997);
const std::string x998 = repeat('x', 998);
const std::string x999 = repeat('x', 999);
// 0x82 lies in the lead range 0x81 to 0x9F that LeadByteRangeTest checks, so on its own it is a
// lead byte without its second byte.
const std::string lead = "\x82";
const std::string kana = "\x82\xA0";  // one double-byte character

// Traced: x999 + CR LF fills the first call, so the next meets CR LF at once and gives an empty
// line. x998 + CR LF has room for the CR only, which stays in the line, and the lone LF then opens
// the next line without ending it. x998 + kana would put a lead byte in the 999th place, so the
// line stops at 998 and the whole pair begins the next.
const LineCase lineCases[] = {
    {"CrLfEndsLine", "a,b\r\nc", 1000, {"a,b", "c"}},
    {"FinalCrLfMakesNoLine", "a\r\n", 1000, {"a"}},
    {"EmptyLines", "\r\n\r\na\r\n", 1000, {"", "", "a"}},
    {"LoneLfAndLoneCrEndNothing", "1,2\n3\r4\r\n", 1000, {"1,2\n3\r4"}},
    {"LongLineCutAt999", x999 + repeat('y', 501), 1000, {x999, repeat('y', 501)}},
    {"Line999ThenCrLfGivesEmptyLine", x999 + "\r\nz", 1000, {x999, "", "z"}},
    {"Line998KeepsCrLfGoesToNextLine", x998 + "\r\nz", 1000, {x998 + "\r", "\nz"}},
    {"Line997ThenCrLfWhole", x997 + "\r\n", 1000, {x997}},
    {"LeadByteAtCutBeginsNextLine", x998 + kana + "yy", 1000, {x998, kana + "yy"}},
    {"LeadByteAtCutSmallBuffer", "ab" + kana + "c", 4, {"ab", kana + "c"}},
    {"LeadByteTakesCrOfCrLf", "a" + lead + "\r\nb\r\nc", 1000, {"a" + lead + "\r\nb", "c"}},
    {"LeadByteTakesNul", lead + "\0a\r\nb"s, 1000, {lead, "b"}},
    {"NulEndsTextAndRestOfFileTakenIn", "ab\0cd\r\nef"s, 1000, {"ab"}},
    {"NulSkipsOnlyBytesTakenIn", "ab\0cd"s + "ef", 6, {"ab", "ef"}},
    {"CrAtCutBelongsToLine", "abc\r\nd", 5, {"abc\r", "\nd"}},
    {"LoneLeadByteEndsFile", "ab" + lead, 1000, {"ab" + lead}},
    {"BufferOfTwoStillMovesOn", kana, 2, {lead, "\xA0"}},
    {"EmptyFile", "", 1000, {}},
};

class LineRulesTest : public GameTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRulesTest, DeliversLines)
{
    TempDir dir;
    // Each case writes its bytes to a file under a TempDir made for that case, so cases share no
    // file.
    EXPECT_EQ(readLines(dir.write("lines.csv", GetParam().bytes), GetParam().size), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Files, LineRulesTest, ::testing::ValuesIn(lineCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A lead byte swallows the CR of a CR LF; any other byte leaves the CR LF to end the line.
class LeadByteRangeTest : public GameTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

// After "a" and the tested byte come CR LF and "z": a lead byte takes the CR as its second byte
// and the lone LF left ends nothing, so one line comes back; any other byte lets CR LF split the
// two lines.
TEST_P(LeadByteRangeTest, OnlyLeadBytesTakeTheNextByte)
{
    auto [byte, isLead] = GetParam();
    std::string first = "a"s + static_cast<char>(byte);
    TempDir dir;
    auto lines = readLines(dir.write("lead.csv", first + "\r\nz"), 1000);
    std::vector<std::string> expected = isLead ? std::vector{first + "\r\nz"} : std::vector{first, "z"s};
    EXPECT_EQ(lines, expected);
}

// Each edge of the two lead ranges, 0x81 to 0x9F and 0xE0 to 0xFC, is tested with the byte just
// outside it.
INSTANTIATE_TEST_SUITE_P(Files, LeadByteRangeTest,
                         ::testing::Values(std::pair{0x80, false}, std::pair{0x81, true}, std::pair{0x9F, true},
                                           std::pair{0xA0, false}, std::pair{0xDF, false}, std::pair{0xE0, true},
                                           std::pair{0xFC, true}, std::pair{0xFD, false}),
                         [](const auto& test) { return "Byte" + std::to_string(test.param.first); });

class FileOpsTest : public GameTest {
protected:
    TempDir dir;
};

TEST_F(FileOpsTest, PathTakesBackslashesAndIgnoresCase)
{
    dir.write("Maps/Room.CSV", "1,2\r\n");
    // The file is written as Maps/Room.CSV but opened through backslashes and a different case in
    // each name part, which must still find it.
    std::string gamePath = dir.path.string() + "\\maps\\ROOM.csv";
    EXPECT_EQ(readLines(gamePath, 1000), std::vector<std::string>{"1,2"});
}

TEST_F(FileOpsTest, WhatCannotBeOpenedGivesZeroAndALogLine)
{
    dir.write("present.csv", "1");
    // Four reasons to fail, a missing file, a folder, a missing folder and an empty path; each
    // must give 0 and a "cannot open" line naming the path.
    const std::string paths[] = {
        (dir.path / "missing.csv").string(),
        dir.path.string(),  // a folder is no file
        (dir.path / "nowhere" / "present.csv").string(),
        "",
    };
    for (const auto& path : paths) {
        EXPECT_EQ(openFileForReading(path.c_str(), 0), 0) << path;
        EXPECT_NE(readLog().find("cannot open " + path), std::string::npos) << path;
    }
    EXPECT_EQ(openFileForReading(nullptr, 0), 0);
}

// The game opens the same maps at every floor: Log.txt names a file that fails once for each
// reason, until the kit starts again.
TEST_F(FileOpsTest, EachFailingFileIsNamedOncePerReason)
{
    std::string missing = (dir.path / "missing.csv").string();
    std::string other = (dir.path / "other.csv").string();
    // Counts every place the text occurs, searching again from one past each hit.
    auto count = [](const std::string& text) {
        std::string log = readLog();
        std::size_t found = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
        return found;
    };
    // Five failing opens of each file must still leave a single log line per file.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(openFileForReading(missing.c_str(), 0), 0);
        EXPECT_EQ(openFileForReading(other.c_str(), 0), 0);
    }
    EXPECT_EQ(count("cannot open " + missing + ": "), 1u);
    EXPECT_EQ(count("cannot open " + other + ": "), 1u);

    // Turning the missing path into a folder changes the reason to "not a regular file", which is
    // logged once as a new reason.
    fs::create_directory(missing);  // the same file, failing for another reason
    EXPECT_EQ(openFileForReading(missing.c_str(), 0), 0);
    EXPECT_EQ(count("cannot open " + missing + ": not a regular file"), 1u);

    endKit();
    ASSERT_EQ(initKit(), 0);
    EXPECT_EQ(openFileForReading(other.c_str(), 0), 0);
    EXPECT_EQ(count("cannot open " + other + ": "), 1u) << "a new start names it again in the new Log.txt";
}

TEST_F(FileOpsTest, AFileOverSixtyFourKibibytesIsRefusedUnread)
{
    // 64 * 1024 = 65536 bytes is the largest size that opens; one byte more is refused and the
    // limit is named in the log.
    std::string largest = dir.write("largest.csv", repeat('1', 64 * 1024));
    std::string over = dir.write("over.csv", repeat('1', 64 * 1024 + 1));
    int file = openFileForReading(largest.c_str(), 0);
    EXPECT_GT(file, 0);
    closeFile(file);
    EXPECT_EQ(openFileForReading(over.c_str(), 0), 0);
    EXPECT_NE(readLog().find("cannot open " + over + ": file too large (over 65536 bytes)"), std::string::npos) << readLog();
}

TEST_F(FileOpsTest, HandlesRunOutAndComeBack)
{
    std::string path = dir.write("one.csv", "1");
    std::vector<int> handles;
    // 32 opens of one file must all succeed with distinct positive handles; sorting puts equal
    // handles side by side for adjacent_find.
    for (int i = 0; i < 32; ++i) handles.push_back(openFileForReading(path.c_str(), 0));
    for (int handle : handles) EXPECT_GT(handle, 0);
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end()) << "handles must differ";

    // The 33rd open gives -1, unlike the 0 returned when a file cannot be opened.
    EXPECT_EQ(openFileForReading(path.c_str(), 0), -1);
    EXPECT_NE(readLog().find("no free file handle"), std::string::npos);

    // Closing one handle frees room for one more open; the new handle is stored back in place so
    // the final loop closes every open handle.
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
    // endKit runs with all 32 handles open; afterwards the old handle reports -1 and a new open
    // succeeds, so no slot stayed taken.
    endKit();
    ASSERT_EQ(initKit(), 0);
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
    // Zero, negative, large and closed handles are all refused with -1, and readFileLine must
    // leave "keep" in the buffer.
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
    // A null buffer and sizes 1 and 0 are refused; size 1 would have room for the NUL alone.
    EXPECT_EQ(readFileLine(nullptr, 8, file), -1);
    EXPECT_EQ(readFileLine(buffer, 1, file), -1);
    EXPECT_EQ(readFileLine(buffer, 0, file), -1);
    EXPECT_STREQ(buffer, "keep");

    // The next read still gets "ab"; it consumes the file, and a read at the end returns -1
    // without writing.
    EXPECT_EQ(readFileLine(buffer, sizeof buffer, file), 0);
    EXPECT_STREQ(buffer, "ab") << "the refused calls must not move the read position";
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
    // Closing an already closed handle is still recorded, with an empty path since the handle
    // names no file any more.
    closeFile(file);

    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& call : headless::takeCalls()) seen.emplace_back(call.op, call.path);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"openFile", path}, {"isEndOfFile", path}, {"readFileLine", path}, {"closeFile", path}, {"closeFile", ""}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
