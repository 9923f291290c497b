/*
 * Reads a text file line by line through the kit's file calls and splits each non-empty line at
 * commas into a row of non-empty fields.
 */
#include "csv_table.hpp"

#include "kit.hpp"

namespace {

constexpr int kLineBufferSize = 1000;

}  // namespace

std::vector<std::string> splitFields(std::string text, std::string delimiters)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // With empty delimiters the whole text stays one field. For example, "a,,b," with "," gives
    // {"a", "b"}.
    while (!delimiters.empty()) {
        std::size_t cut = text.find_first_of(delimiters, start);
        if (cut == std::string::npos) break;
        if (cut > start) fields.push_back(text.substr(start, cut - start));
        start = cut + 1;
    }
    if (start < text.size()) fields.push_back(text.substr(start));
    return fields;
}

void readCsvTable(const char* path, CsvTable& table)
{
    char line[kLineBufferSize];
    int file = openFileForReading(path, 0);
    while (isEndOfFile(file) == 0) {
        // A failed read would hand back the previous line again; the file then ends here.
        if (readFileLine(line, kLineBufferSize, file) != 0) break;
        std::string text = line;
        // Empty lines add no row.
        if (text.empty()) continue;
        table.push_back(splitFields(text, ","));
    }
    closeFile(file);
}
