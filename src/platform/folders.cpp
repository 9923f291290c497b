// Whether a folder is there, found as the kit finds files.
#include <filesystem>
#include <string>
#include <system_error>

#include "kit.hpp"
#include "kit_core.hpp"

int isFolder(const char* path)
{
    if (path == nullptr) return 0;
    std::string found = kitcore::resolvePath(path);
    std::error_code error;
    return !found.empty() && std::filesystem::is_directory(found, error) ? 1 : 0;
}
