// The key script: lines "ITERATION KEY...", from that iteration on exactly those keys are down.
#pragma once

#include <istream>
#include <map>
#include <vector>

// Kit key codes held down, by the iteration from which they hold.
using KeyScript = std::map<int, std::vector<int>>;

// Reads a script: keys Up Down Left Right Space Z G Esc (any letter case), '#' starts a comment,
// a line with no keys releases all. Throws UsageError naming the line at fault.
KeyScript readKeyScript(std::istream& in);
// The keys down in an iteration: those of the last line at or before it (none before the first).
const std::vector<int>& keysAt(const KeyScript& script, int iteration);
