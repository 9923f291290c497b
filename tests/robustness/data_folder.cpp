/*
 * Builds a private copy of the game's data for one run, as links into the generated data, so that
 * a test can spoil single files. findDataFile turns a backslash-separated game path into the path
 * of the file in that folder. makeOwnCopy turns one of those links into a real file, so spoiling
 * it leaves the shared data untouched. Tests call them in that order, then spoil the copy.
 */
#include "data_folder.hpp"

#include <algorithm>

#include "replay_process.hpp"

namespace fs = std::filesystem;

namespace {

bool sameIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    // Only A–Z are folded, so non-ASCII bytes such as those of パズル must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

fs::path makeDataFolder(const std::string& purpose)
{
    fs::path folder = makeScratchFolder(purpose);
    // Only the three data folders are walked: other tests run the game in the generated data
    // folder itself, where its Log.txt comes and goes at any moment.
    for (const char* top : {"Image", "Music", "パズル"}) {
        fs::create_directory(folder / top);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kGeneratedData / top)) {
            fs::path inside = folder / entry.path().lexically_relative(kGeneratedData);
            if (entry.is_directory()) fs::create_directories(inside);
            else fs::create_symlink(entry.path(), inside);
        }
    }
    return folder;
}

fs::path findDataFile(const fs::path& folder, const std::string& gamePath)
{
    fs::path at = folder;
    std::size_t start = 0;
    // The <= lets the last part after the final backslash be read. For "image\\mask2.bmp", the
    // first pass reads "image" and sets start to 6; the second pass finds no backslash, reads
    // "mask2.bmp" and sets start past the end.
    while (start <= gamePath.size()) {
        std::size_t end = std::min(gamePath.find('\\', start), gamePath.size());
        std::string name = gamePath.substr(start, end - start);
        fs::path match;
        if (fs::is_directory(at))
            for (const fs::directory_entry& entry : fs::directory_iterator(at))
                if (sameIgnoringAsciiCase(entry.path().filename().string(), name)) match = entry.path();
        if (match.empty()) return {};
        at = match;
        start = end + 1;
    }
    return at;
}

void makeOwnCopy(const fs::path& file)
{
    // Anything that is not a link is left as it is, so a second call changes nothing.
    if (!fs::is_symlink(file)) return;
    fs::path target = fs::read_symlink(file);
    // The link is removed first so that copy_file does not meet an existing file.
    fs::remove(file);
    fs::copy_file(target, file);
}
