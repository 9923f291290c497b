#include "generated_data.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// What identifies one build of the generator: its size and modification time.
std::string generatorVersion()
{
    const fs::path program = generatorPath();
    return std::to_string(fs::file_size(program)) + " " +
           std::to_string(fs::last_write_time(program).time_since_epoch().count());
}

std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
    const fs::path folder = fs::path(DARKMAZE_BUILD_DIR) / "tests" / "assets_output";
    fs::create_directories(folder.parent_path());
    FileLock lock(folder.string() + ".lock");
    const fs::path stamp = folder / "generator.version";
    const std::string version = generatorVersion();
    if (fs::exists(stamp) && fileText(stamp) == version) return folder;
    fs::remove_all(folder);
    if (runGenerator({folder.string()}) != 0) return {};
    std::ofstream(stamp, std::ios::binary) << version;
    return folder;
}

}  // namespace

fs::path generatorPath() { return fs::path(DARKMAZE_BUILD_DIR) / "tools" / "assets" / "darkmaze-assets"; }

int runGenerator(const std::vector<std::string>& arguments)
{
    const std::string program = generatorPath().string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    std::sort(files.begin(), files.end());
    return files;
}

void GeneratedDataTest::SetUp()
{
    ASSERT_TRUE(fs::exists(generatorPath())) << "build darkmaze-assets first";
    ASSERT_FALSE(generatedData().empty()) << "darkmaze-assets failed";
    GameTest::SetUp();
    previous_ = fs::current_path();
    fs::current_path(generatedData());
}

void GeneratedDataTest::TearDown()
{
    GameTest::TearDown();
    fs::current_path(previous_);
}
