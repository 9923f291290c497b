#include "csv_table.hpp"

std::vector<std::string> splitFields(std::string, std::string) { return {}; }
void readCsvTable(const char*, CsvTable&) {}
