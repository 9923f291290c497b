/*
 * Turns the argument list into a ReplayOptions, starting from the struct's defaults and
 * overwriting one field per option, so a repeated option keeps its last value; each name is
 * checked by takesValue and its value taken and checked before setOption stores it.
 */
#include "replay_options.hpp"

#include <string_view>

#include "usage_error.hpp"

namespace {

// Only names accepted by takesValue arrive here; a name listed there but missing from this chain
// would be accepted and silently ignored.
void setOption(ReplayOptions& options, std::string_view name, const std::string& value)
{
    if (name == "--data") {
        options.dataDir = value;
    } else if (name == "--seed") {
        options.seed = static_cast<std::uint64_t>(parseNumber(value, 0, INT64_MAX, "seed"));
    } else if (name == "--iterations") {
        options.iterations = static_cast<int>(parseNumber(value, 0, kMostIterations, "iteration count"));
    } else if (name == "--keys") {
        options.keysFile = value;
    } else if (name == "--shots") {
        options.shotsDir = value;
    } else if (name == "--shot-at") {
        options.shotAt = parseIterationList(value);
    } else if (name == "--trace") {
        options.traceFile = value;
    } else if (name == "--state-at") {
        options.stateAt = parseIterationList(value);
    }
}

bool takesValue(std::string_view name)
{
    for (std::string_view known :
         {"--data", "--seed", "--iterations", "--keys", "--shots", "--shot-at", "--trace", "--state-at"}) {
        if (name == known) return true;
    }
    return false;
}

void checkEmpty(const std::string& value, std::string_view name)
{
    if (value.empty()) throw UsageError("empty value for " + std::string(name));
}

}  // namespace

ReplayOptions parseReplayOptions(int argc, char** argv)
{
    ReplayOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Help does not stop the loop, so a bad option after it still throws.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        // Split at the first '=', so "--keys=a=b" names the file "a=b"; without '=' the next
        // argument is taken whole, even one starting with "--".
        std::size_t equals = argument.find('=');
        std::string name = argument.substr(0, equals);
        if (!takesValue(name)) throw UsageError("unknown option '" + argument + "'");
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            throw UsageError("missing value for " + name);
        }
        checkEmpty(value, name);
        setOption(options, name, value);
    }
    // Checked after the loop so the two options may come in either order.
    if (options.shotAt && options.shotsDir.empty()) throw UsageError("--shot-at needs --shots");
    return options;
}
