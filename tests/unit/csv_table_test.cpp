// The text-table reader: splitting a line into fields, and a file into rows.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "csv_table.hpp"
#include "fixture_files.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
    std::string text;
    std::string delimiters;
    Fields fields;
};

void PrintTo(const SplitCase& split, std::ostream* out)
{
    *out << '"' << split.text << "\" at \"" << split.delimiters << '"';
}

class SplitFieldsTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTest, DropsEmptyFieldsAndKeepsEverythingElse)
{
    EXPECT_EQ(splitFields(GetParam().text, GetParam().delimiters), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(CsvTable, SplitFieldsTest,
                         ::testing::Values(SplitCase{"1,2", ",", {"1", "2"}},
                                           SplitCase{"1,,2", ",", {"1", "2"}},
                                           SplitCase{",1,", ",", {"1"}},
                                           SplitCase{",,,", ",", {}},
                                           SplitCase{"", ",", {}},
                                           SplitCase{"   ", ",", {"   "}},
                                           SplitCase{" 1 , 2", ",", {" 1 ", " 2"}},
                                           SplitCase{"\"a,b\"", ",", {"\"a", "b\""}},
                                           SplitCase{"1,2\n3\r", ",", {"1", "2\n3\r"}},
                                           SplitCase{"a,b", "", {"a,b"}},
                                           SplitCase{"", "", {}},
                                           SplitCase{"a;b,c d", " ,;", {"a", "b", "c", "d"}}));

struct TableCase {
    const char* name;
    std::string bytes;
    CsvTable rows;
};

void PrintTo(const TableCase& tableCase, std::ostream* out) { *out << tableCase.name; }

const TableCase tableCases[] = {
    {"EmptyFile", "", {}},
    {"OnlyEmptyLines", "\r\n\r\n\r\n", {}},
    {"EmptyLinesMakeNoRow", "\r\n1,2\r\n\r\n3\r\n\r\n", {{"1", "2"}, {"3"}}},
    {"LastLineWithoutCrLf", "1\r\n2", {{"1"}, {"2"}}},
    {"CommasOnlyLineIsARowWithoutFields", ",,\r\n1", {{}, {"1"}}},
    {"BlanksOnlyLineIsOneField", "  \r\n", {{"  "}}},
    {"LoneLfAndCrStayInFields", "1,2\n3\r\n", {{"1", "2\n3"}}},
    {"QuotesDoNotProtectCommas", "\"1,2\",3\r\n", {{"\"1", "2\"", "3"}}},
    {"FieldSpanningTheCutBecomesTwo", std::string(995, '1') + ",2345678\r\n", {{std::string(995, '1'), "234"}, {"5678"}}},
    {"NulEndsTheLine", "1,2\0,3\r\n4"s, {{"1", "2"}}},
};

class ReadCsvTableTest : public GameTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(ReadCsvTableTest, RowsAreTheNonEmptyLines)
{
    TempDir dir;
    std::string path = dir.write("table.csv", GetParam().bytes);
    CsvTable table;
    readCsvTable(path.c_str(), table);
    EXPECT_EQ(table, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(CsvTable, ReadCsvTableTest, ::testing::ValuesIn(tableCases),
                         [](const auto& test) { return std::string(test.param.name); });

class ReadCsvTableCallsTest : public GameTest {
protected:
    TempDir dir;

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

TEST_F(ReadCsvTableCallsTest, MissingAndEmptyFilesAreNeverRead)
{
    std::vector<std::string> expected = {"openFile", "isEndOfFile", "closeFile"};
    EXPECT_EQ(callsOf((dir.path / "missing.csv").string()), expected);
    EXPECT_EQ(callsOf(dir.write("empty.csv", "")), expected);
}

TEST_F(ReadCsvTableCallsTest, AskForTheEndBeforeEveryLine)
{
    std::vector<std::string> expected = {"openFile",    "isEndOfFile",  "readFileLine", "isEndOfFile",
                                         "readFileLine", "isEndOfFile", "readFileLine", "isEndOfFile",
                                         "closeFile"};
    EXPECT_EQ(callsOf(dir.write("three.csv", "1\r\n\r\n2")), expected);
}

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
