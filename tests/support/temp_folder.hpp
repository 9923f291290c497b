// Folders of the tests' own in the system's temporary folder.
#pragma once

#include <filesystem>
#include <string>

// A fresh empty folder in the system's temporary folder, its name "darkmaze-" and what it is for;
// the caller removes it. Throws when it cannot be made.
std::filesystem::path makeScratchFolder(const std::string& purpose);

// A fresh empty folder, removed with everything in it when this goes; the working directory
// stays where it is.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& purpose = "dir");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Writes bytes to a file of this name in the folder (making its folders); its path.
    std::string write(const std::string& name, const std::string& bytes) const;
};

// A fresh empty folder, the working directory for as long as this lives; then the working
// directory is back where it was and the folder goes with everything in it.
class TempWorkFolder {
public:
    explicit TempWorkFolder(const std::string& purpose = "work");
    ~TempWorkFolder();
    TempWorkFolder(const TempWorkFolder&) = delete;
    TempWorkFolder& operator=(const TempWorkFolder&) = delete;

    const std::filesystem::path& path() const { return folder_.path; }

private:
    TempDir folder_;
    std::filesystem::path previous_;
};
