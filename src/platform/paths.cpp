/*
 * Turns a game path into a path on this system one name at a time: each name is looked up in the
 * folder resolved so far, first exactly, then by scanning that folder for a name equal without
 * regard to ASCII case. A leading separator makes the result absolute, and empty names and "." are
 * skipped. A name that matches nothing makes the whole result empty.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "kit_core.hpp"

namespace {

bool sameIgnoringAsciiCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
    }
    // Both strings must end together: "abc" against "abcd" stops at i == 3 with b[3] == 'd', so
    // they differ.
    return i == a.size() && b[i] == '\0';
}

std::string join(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The entry of folder whose name equals name without regard to ASCII case; an exact match wins.
std::string findEntry(const std::string& folder, const std::string& name)
{
    std::string exact = join(folder, name);
    struct stat info;
    // An existing exact name is taken without reading the folder.
    if (stat(exact.c_str(), &info) == 0) return exact;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return {};
    std::string found;
    // When several names differ only in case, the first one readdir returns wins, and that order
    // is not fixed.
    while (dirent* entry = readdir(dir)) {
        if (sameIgnoringAsciiCase(name, entry->d_name)) {
            found = join(folder, entry->d_name);
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

namespace kitcore {

std::string resolvePath(const char* gamePath)
{
    std::string rest = gamePath;
    std::string resolved = !rest.empty() && (rest[0] == '/' || rest[0] == '\\') ? "/" : "";
    std::size_t start = 0;
    while (start < rest.size()) {
        std::size_t end = rest.find_first_of("\\/", start);
        if (end == std::string::npos) end = rest.size();
        std::string name = rest.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") continue;
        // ".." is joined as it stands, never looked up, so "maps\\..\\x" becomes "maps/.." and
        // then the lookup of "x" in it.
        resolved = name == ".." ? join(resolved, name) : findEntry(resolved, name);
        if (resolved.empty()) return {};
    }
    return resolved;
}

}  // namespace kitcore
