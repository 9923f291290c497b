// Reading a game file whole, safely: every file in the data folder is outside input, so only a
// regular file is read, never more than a cap, and nothing here blocks or throws.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kitcore {

// Reads the regular file at path (already resolved; empty means none) whole into bytes. Returns
// the empty string on success, else why not: "no such file", the system's reason (strerror),
// "not a regular file", or "file too large (over N bytes)" for a file of more than maxBytes.
// A FIFO, a device or a folder (or a link to one) is refused without opening it.
std::string readRegularFile(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>& bytes);

}  // namespace kitcore
