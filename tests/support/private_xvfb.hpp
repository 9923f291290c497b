// A private Xvfb for a test: it picks a free display itself, so tests can run side by side.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// Starts Xvfb (800x600x24, no TCP, never resetting) in folder, its output in folder/xvfb.txt, with
// env as its environment; its display (":N"), or empty when it did not start. xvfb gets its pid.
std::string startPrivateXvfb(const std::filesystem::path& folder, const std::vector<std::string>& env, pid_t& xvfb);
