// The text-table reader: splitting a line into fields, and a file into rows.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "case_names.hpp"
#include "csv_table.hpp"
#include "fixture_files.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using Fields = std::vector<std::string>;

// One splitFields case; name labels the test instance.
struct SplitCase {
    const char* name = "";
    std::string text{};
    std::string delimiters{};
    Fields fields{};
};

// googletest calls PrintTo to show a parameter in failure messages. The text is printed raw, so
// line ends in it show as real breaks.
void PrintTo(const SplitCase& split, std::ostream* out)
{
    *out << '"' << split.text << "\" at \"" << split.delimiters << '"';
}

class SplitFieldsTest : public ::testing::TestWithParam<SplitCase> {};

// Together, the cases fix that any character of delimiters separates, that a run of separators
// gives no empty field, and that blanks, quotes, CR and LF are kept as field text.
TEST_P(SplitFieldsTest, DropsEmptyFieldsAndKeepsEverythingElse)
{
    EXPECT_EQ(splitFields(GetParam().text, GetParam().delimiters), GetParam().fields);
}

// For example, "a;b,c d" with delimiters " ,;" splits at each of the three characters into a, b, c
// and d; with no delimiters at all, the whole non-empty text is one field.
const SplitCase splitCases[] = {
    {.name = "TwoFields", .text = "1,2", .delimiters = ",", .fields = {"1", "2"}},
    {.name = "EmptyFieldBetween", .text = "1,,2", .delimiters = ",", .fields = {"1", "2"}},
    {.name = "EmptyFieldsAtTheEnds", .text = ",1,", .delimiters = ",", .fields = {"1"}},
    {.name = "OnlyDelimiters", .text = ",,,", .delimiters = ",", .fields = {}},
    {.name = "EmptyText", .text = "", .delimiters = ",", .fields = {}},
    {.name = "BlanksAreAField", .text = "   ", .delimiters = ",", .fields = {"   "}},
    {.name = "BlanksAroundAreKept", .text = " 1 , 2", .delimiters = ",", .fields = {" 1 ", " 2"}},
    {.name = "QuotesDoNotProtectDelimiters", .text = "\"a,b\"", .delimiters = ",", .fields = {"\"a", "b\""}},
    {.name = "LineEndsStayInFields", .text = "1,2\n3\r", .delimiters = ",", .fields = {"1", "2\n3\r"}},
    {.name = "NoDelimiters", .text = "a,b", .delimiters = "", .fields = {"a,b"}},
    {.name = "NoTextAndNoDelimiters", .text = "", .delimiters = "", .fields = {}},
    {.name = "SeveralDelimiters", .text = "a;b,c d", .delimiters = " ,;", .fields = {"a", "b", "c", "d"}},
};

INSTANTIATE_TEST_SUITE_P(CsvTable, SplitFieldsTest, ::testing::ValuesIn(splitCases), caseName);

// One readCsvTable case: the file's bytes and the rows expected from them.
struct TableCase {
    const char* name = "";
    std::string bytes{};  // the file's
    CsvTable rows{};
};

void PrintTo(const TableCase& tableCase, std::ostream* out) { *out << tableCase.name; }

// Lines end only at CRLF; a lone LF or CR stays inside a field. A line of only commas makes an
// empty row, but an empty line makes no row. In the cut case, the first row is the first 999
// characters: 995 ones, the comma and "234"; "5678" becomes a row of its own. The NUL case needs
// the s literal so that the NUL stays in the string; only "1","2" is expected, with neither ",3"
// nor the later "4" making a row.
const TableCase tableCases[] = {
    {.name = "EmptyFile", .bytes = "", .rows = {}},
    {.name = "OnlyEmptyLines", .bytes = "\r\n\r\n\r\n", .rows = {}},
    {.name = "EmptyLinesMakeNoRow", .bytes = "\r\n1,2\r\n\r\n3\r\n\r\n", .rows = {{"1", "2"}, {"3"}}},
    {.name = "LastLineWithoutCrLf", .bytes = "1\r\n2", .rows = {{"1"}, {"2"}}},
    {.name = "CommasOnlyLineIsARowWithoutFields", .bytes = ",,\r\n1", .rows = {{}, {"1"}}},
    {.name = "BlanksOnlyLineIsOneField", .bytes = "  \r\n", .rows = {{"  "}}},
    {.name = "LoneLfAndCrStayInFields", .bytes = "1,2\n3\r\n", .rows = {{"1", "2\n3"}}},
    {.name = "QuotesDoNotProtectCommas", .bytes = "\"1,2\",3\r\n", .rows = {{"\"1", "2\"", "3"}}},
    {.name = "FieldSpanningTheCutBecomesTwo",
     .bytes = std::string(995, '1') + ",2345678\r\n",
     .rows = {{std::string(995, '1'), "234"}, {"5678"}}},
    {.name = "NulEndsTheLine", .bytes = "1,2\0,3\r\n4"s, .rows = {{"1", "2"}}},
};

// Each case writes its bytes to a file in a fresh TempDir and compares the whole table read back.
class ReadCsvTableTest : public GameTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(ReadCsvTableTest, RowsAreTheNonEmptyLines)
{
    TempDir dir;
    std::string path = dir.write("table.csv", GetParam().bytes);
    CsvTable table;
    readCsvTable(path.c_str(), table);
    EXPECT_EQ(table, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(CsvTable, ReadCsvTableTest, ::testing::ValuesIn(tableCases), caseName);

class ReadCsvTableCallsTest : public GameTest {
protected:
    TempDir dir;

    // The first takeCalls drains the calls made before, so only this read's kit calls are
    // returned, reduced to their op names.
    static std::vector<std::string> callsOf(const std::string& path)
    {
        headless::takeCalls();
        CsvTable table;
        readCsvTable(path.c_str(), table);
        std::vector<std::string> ops;
        for (const auto& call : headless::takeCalls()) ops.push_back(call.op);
        return ops;
    }
};

// A missing file and an empty one give the same three calls: the end is asked for before any line
// is read, so nothing is read from either.
TEST_F(ReadCsvTableCallsTest, MissingAndEmptyFilesAreNeverRead)
{
    std::vector<std::string> expected = {"openFile", "isEndOfFile", "closeFile"};
    EXPECT_EQ(callsOf((dir.path / "missing.csv").string()), expected);
    EXPECT_EQ(callsOf(dir.write("empty.csv", "")), expected);
}

// "1\r\n\r\n2" is three lines, the middle one empty. Each line is read after an isEndOfFile, and a
// fourth isEndOfFile ends the loop, so an empty line is still read but makes no row.
TEST_F(ReadCsvTableCallsTest, AskForTheEndBeforeEveryLine)
{
    std::vector<std::string> expected = {"openFile",    "isEndOfFile",  "readFileLine", "isEndOfFile",
                                         "readFileLine", "isEndOfFile", "readFileLine", "isEndOfFile",
                                         "closeFile"};
    EXPECT_EQ(callsOf(dir.write("three.csv", "1\r\n\r\n2")), expected);
}

// Forty reads of the same file must each still give the single row; the message says which read
// failed.
TEST_F(ReadCsvTableCallsTest, LeavesNoFileOpen)
{
    std::string path = dir.write("one.csv", "1\r\n");
    for (int i = 0; i < 40; ++i) {
        CsvTable table;
        readCsvTable(path.c_str(), table);
        ASSERT_EQ(table, CsvTable{{"1"}}) << "read " << i;
    }
}

}  // namespace
