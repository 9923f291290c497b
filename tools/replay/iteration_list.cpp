/*
 * Parses the numbers and iteration lists given on the command line. parseIterationList splits the
 * text at commas, and each item becomes a single iteration or an a-b range through parseRange.
 * parseRange checks every number with parseNumber against 1..kMostIterations. contains then scans
 * the ranges.
 */
#include "iteration_list.hpp"

#include <charconv>

#include "usage_error.hpp"

bool IterationList::contains(int iteration) const
{
    // Ranges may overlap or come in any order, since each one is checked on its own.
    for (const IterationRange& range : ranges) {
        if (iteration >= range.first && iteration <= range.last) return true;
    }
    return false;
}

long long parseNumber(const std::string& text, long long first, long long last, const char* what)
{
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, so "12x" and "" are rejected, as is a leading '+'.
    if (text.empty() || text[0] == '+' || error != std::errc{} || stop != end || value < first || value > last) {
        throw UsageError("bad " + std::string(what) + " '" + text + "'");
    }
    return value;
}

namespace {

IterationRange parseRange(const std::string& item)
{
    // The split is at the first dash, so "-5" leaves an empty first number and is rejected.
    std::size_t dash = item.find('-');
    if (dash == std::string::npos) {
        int only = static_cast<int>(parseNumber(item, 1, kMostIterations, "iteration"));
        return {only, only};
    }
    int first = static_cast<int>(parseNumber(item.substr(0, dash), 1, kMostIterations, "iteration"));
    int last = static_cast<int>(parseNumber(item.substr(dash + 1), 1, kMostIterations, "iteration"));
    if (last < first) throw UsageError("bad iteration range '" + item + "'");
    return {first, last};
}

}  // namespace

IterationList parseIterationList(const std::string& text)
{
    IterationList list;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        // When no comma is left, comma - start reaches past the end and substr takes the rest; an
        // empty item, as from a trailing comma, fails in parseNumber.
        list.ranges.push_back(parseRange(text.substr(start, comma - start)));
        if (comma == std::string::npos) return list;
        start = comma + 1;
    }
}
