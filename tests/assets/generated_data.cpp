/*
 * Builds the asset generator's output once per test process and runs each GeneratedDataTest inside
 * it. makeData locks a file so parallel test processes build one at a time. It reuses the folder
 * when a stamp matches the generator's size and modification time; otherwise it wipes the folder
 * and runs the generator again. generatedData keeps the result, an empty path when generation
 * failed, in a function static. SetUp moves the current directory into the folder and TearDown
 * moves it back.
 */
#include "generated_data.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "child_process.hpp"
#include "file_text.hpp"
#include "test_paths.hpp"

namespace fs = std::filesystem;

namespace {

// What identifies one build of the generator: its size and modification time.
std::string generatorVersion()
{
    const fs::path program = generatorPath();
    return std::to_string(fs::file_size(program)) + " " +
           std::to_string(fs::last_write_time(program).time_since_epoch().count());
}

// Holds an exclusive lock on a file for as long as it lives.
class FileLock {
public:
    explicit FileLock(const fs::path& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT, 0644))
    {
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~FileLock()
    {
        if (fd_ >= 0) close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

fs::path makeData()
{
    const fs::path folder = kTestBuildFolder / "assets_output";
    fs::create_directories(folder.parent_path());
    // The lock lasts until return, so a process that waits at flock afterwards finds the new
    // stamp.
    FileLock lock(folder.string() + ".lock");
    const fs::path stamp = folder / "generator.version";
    const std::string version = generatorVersion();
    if (fs::exists(stamp) && readText(stamp) == version) return folder;
    // Wiping first ensures no file from an older generator survives into the new output.
    fs::remove_all(folder);
    // An empty path signals failure, and SetUp asserts against it.
    if (runGenerator({folder.string()}) != 0) return {};
    // The stamp is written last, so an interrupted run is redone next time.
    std::ofstream(stamp, std::ios::binary) << version;
    return folder;
}

}  // namespace

fs::path generatorPath() { return kGeneratorProgram; }

int runGenerator(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{generatorPath().string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runToEnd({.args = command});
}

const fs::path& generatedData()
{
    static const fs::path folder = makeData();
    return folder;
}

std::vector<std::string> filesUnder(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
    // Relative, sorted paths give the same list whatever order the directory is walked in.
    std::sort(files.begin(), files.end());
    return files;
}

void GeneratedDataTest::SetUp()
{
    ASSERT_TRUE(fs::exists(generatorPath())) << "build darkmaze-assets first";
    ASSERT_FALSE(generatedData().empty()) << "darkmaze-assets failed";
    GameTest::SetUp();
    // The previous directory is saved so TearDown can restore it for the next test.
    previous_ = fs::current_path();
    fs::current_path(generatedData());
}

void GeneratedDataTest::TearDown()
{
    fs::current_path(previous_);
    GameTest::TearDown();
}
