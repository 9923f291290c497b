/*
 * Reads a file's bytes whole and splits text into lines, for checking what a program under test
 * wrote.
 */
#include "file_text.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A last line with no newline still counts, and a trailing newline adds no empty line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
