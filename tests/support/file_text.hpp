// Reading back what a program under test wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
std::string readText(const std::filesystem::path& file);

// The text's lines, without their line ends.
std::vector<std::string> linesOf(const std::string& text);
