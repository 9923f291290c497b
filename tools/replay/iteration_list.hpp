// Numbers as the command line and the key script give them, and lists of iterations such as
// "1,5,10-20" as the --shot-at and --state-at options take them.
#pragma once

#include <string>
#include <vector>

// The largest iteration the command line and the key script take, and the most iterations a run has.
inline constexpr long long kMostIterations = 1'000'000'000;

struct IterationRange {
    int first;
    int last;
};

struct IterationList {
    std::vector<IterationRange> ranges;
    bool contains(int iteration) const;
};

// Parses numbers and ranges a-b, comma-separated, every number 1 or more; throws UsageError.
IterationList parseIterationList(const std::string& text);
// A whole decimal number from first to last inclusive; throws UsageError naming what it is for.
long long parseNumber(const std::string& text, long long first, long long last, const char* what);
