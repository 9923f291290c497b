// Names for the cases of parameterised suites, so that the test list says what each case is and
// stays the same from one build to the next.
#pragma once

#include <string>

// Names each case after its `name` field.
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };
