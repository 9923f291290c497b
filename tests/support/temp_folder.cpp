/*
 * Makes scratch folders under the system temp directory and removes them, with everything in them,
 * when their TempDir goes. TempWorkFolder also makes its folder the working directory for its
 * lifetime and restores the previous one afterwards; removing and restoring ignore errors.
 */
#include "temp_folder.hpp"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

fs::path makeScratchFolder(const std::string& purpose)
{
    std::string pattern = (fs::temp_directory_path() / ("darkmaze-" + purpose + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place and creates the folder, so pattern then holds its name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), pattern);
    return pattern;
}

TempDir::TempDir(const std::string& purpose) : path(makeScratchFolder(purpose)) {}

TempDir::~TempDir()
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const
{
    fs::path file = path / name;
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

TempWorkFolder::TempWorkFolder(const std::string& purpose) : folder_(purpose), previous_(fs::current_path())
{
    fs::current_path(folder_.path);
}

TempWorkFolder::~TempWorkFolder()
{
    std::error_code ignored;
    // folder_ is removed after this body, once the working directory has left it.
    fs::current_path(previous_, ignored);
}
