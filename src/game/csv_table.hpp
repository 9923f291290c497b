// The text-table reader: a text file into rows of non-empty comma-separated fields.
#pragma once

#include <string>
#include <vector>

// Rows in file order, one per non-empty line, each the line's non-empty fields.
using CsvTable = std::vector<std::vector<std::string>>;

// Cuts a text at every byte found in delimiters; empty fields are dropped.
std::vector<std::string> splitFields(std::string text, std::string delimiters);
// Reads the file at path through the kit and appends one row per non-empty line to table.
void readCsvTable(const char* path, CsvTable& table);
