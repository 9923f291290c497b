/*
 * Reads a key script line by line into a map from iteration to the key codes held from then on.
 * readLine strips comments, parses the leading iteration, rejects repeats and converts each key
 * name through keyCode. keysAt finds the entry in force at an iteration.
 */
#include "key_script.hpp"

#include <array>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "iteration_list.hpp"
#include "kit.hpp"
#include "usage_error.hpp"

namespace {

struct KeyName {
    std::string_view name;
    int code;
};

constexpr std::array<KeyName, 8> kKeyNames{{
    {"up", kKeyUp},
    {"down", kKeyDown},
    {"left", kKeyLeft},
    {"right", kKeyRight},
    {"space", kKeySpace},
    {"z", kKeyZ},
    {"g", kKeyG},
    {"esc", kKeyEscape},
}};

// The kit key code of a key name, or -1.
int keyCode(std::string word)
{
    // Only ASCII letters are lowered, so "Esc" and "ESC" both match "esc".
    for (char& c : word) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const KeyName& key : kKeyNames) {
        if (key.name == word) return key.code;
    }
    return -1;
}

std::string lineError(int lineNumber, const std::string& what)
{
    return "keys line " + std::to_string(lineNumber) + ": " + what;
}

// Adds one line's entry, if the line holds more than a comment.
void readLine(const std::string& line, int lineNumber, KeyScript& script)
{
    // Everything from the first '#' on is dropped, and a blank or comment-only line adds nothing.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    if (!(words >> word)) return;
    int iteration = 0;
    try {
        iteration = static_cast<int>(parseNumber(word, 1, kMostIterations, "iteration"));
    } catch (const UsageError& error) {
        throw UsageError(lineError(lineNumber, error.what()));
    }
    // The repeat check comes before the map lookup, because operator[] would create the entry.
    if (script.contains(iteration)) throw UsageError(lineError(lineNumber, "iteration " + word + " given twice"));
    // This creates the entry even if no key names follow, so a line with only an iteration
    // releases all keys.
    std::vector<int>& keys = script[iteration];
    while (words >> word) {
        int code = keyCode(word);
        if (code < 0) throw UsageError(lineError(lineNumber, "bad key name '" + word + "'"));
        keys.push_back(code);
    }
}

}  // namespace

KeyScript readKeyScript(std::istream& in)
{
    KeyScript script;
    std::string line;
    // Line numbers count every line read, blank and comment lines included.
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) readLine(line, lineNumber, script);
    return script;
}

const std::vector<int>& keysAt(const KeyScript& script, int iteration)
{
    static const std::vector<int> none;
    // upper_bound finds the first entry after the iteration, so the one before it is the last at
    // or before it; with entries 10 and 30, iteration 5 gives none and iteration 20 gives entry
    // 10's keys.
    auto after = script.upper_bound(iteration);
    // The static empty vector gives a reference that stays valid after the call returns.
    if (after == script.begin()) return none;
    return std::prev(after)->second;
}
