// The kit's file operations: a small table of open files, each read whole into memory at open,
// and the line reader the text-table reader relies on.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit.hpp"
#include "kit_core.hpp"
#include "regular_file.hpp"

namespace {

struct OpenFile {
    bool open = false;
    std::string path;  // the game's path, as the calls are recorded
    std::vector<unsigned char> bytes;
    std::size_t position = 0;
};

constexpr int kMaxOpenFiles = 32;
// The game opens only its map files, of a few hundred bytes each; a larger file is refused
// before it is read, so that no file makes a floor set-up slow.
constexpr std::size_t kMaxFileBytes = 64 * 1024;
OpenFile openFiles[kMaxOpenFiles];

// The files and reasons already named in Log.txt: the game opens the same maps again at every
// floor, and the log names each failure once.
std::set<std::pair<std::string, std::string>> failuresLogged;

void logFailureOnce(const char* gamePath, const std::string& reason)
{
    if (failuresLogged.emplace(gamePath, reason).second) kitcore::logLine("cannot open %s: %s", gamePath, reason.c_str());
}

// The open file behind a handle, or nullptr for a handle that is no open file.
OpenFile* fileOf(int handle)
{
    if (handle < 1 || handle > kMaxOpenFiles) return nullptr;
    OpenFile& file = openFiles[handle - 1];
    return file.open ? &file : nullptr;
}

const char* recordedPath(const OpenFile* file) { return file != nullptr ? file->path.c_str() : ""; }

int freeSlot()
{
    for (int i = 0; i < kMaxOpenFiles; ++i)
        if (!openFiles[i].open) return i;
    return -1;
}

// Shift-JIS: these bytes begin a double-byte character.
bool isLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

struct LineEnd {
    std::size_t length;  // bytes of the line
    std::size_t next;    // bytes to move the read position by
};

// Where the line in the bytes taken in ends, and where the next one begins.
LineEnd findLineEnd(const unsigned char* taken, std::size_t count, bool fileGoesOn)
{
    std::size_t i = 0;
    while (i < count) {
        unsigned char byte = taken[i];
        if (isLeadByte(byte)) {
            if (i + 1 < count) {
                i += 2;
                continue;
            }
            // The lead byte is the last byte taken in: it begins the next line whole, unless it
            // is the first byte (the position must move on) or the file ends with it.
            if (fileGoesOn && i > 0) return {i, i};
            return {count, count};
        }
        if (byte == '\r' && i + 1 < count && taken[i + 1] == '\n') return {i, i + 2};
        if (byte == '\0') return {i, count};
        ++i;
    }
    return {count, count};
}

}  // namespace

int openFileForReading(const char* path, int)
{
    const char* gamePath = path != nullptr ? path : "";
    kitcore::recordCall("openFile", gamePath, 0);
    std::vector<unsigned char> bytes;
    std::string reason = kitcore::readRegularFile(kitcore::resolvePath(gamePath), kMaxFileBytes, bytes);
    if (!reason.empty()) {
        logFailureOnce(gamePath, reason);
        return 0;
    }
    int slot = freeSlot();
    if (slot < 0) {
        logFailureOnce(gamePath, "no free file handle");
        return -1;
    }
    openFiles[slot] = OpenFile{true, gamePath, std::move(bytes), 0};
    return slot + 1;
}

int isEndOfFile(int fileHandle)
{
    const OpenFile* file = fileOf(fileHandle);
    kitcore::recordCall("isEndOfFile", recordedPath(file), 0);
    if (file == nullptr) return -1;
    return file->position >= file->bytes.size() ? 1 : 0;
}

int readFileLine(char* buffer, int size, int fileHandle)
{
    OpenFile* file = fileOf(fileHandle);
    kitcore::recordCall("readFileLine", recordedPath(file), 0);
    if (file == nullptr || buffer == nullptr || size < 2 || file->position >= file->bytes.size()) return -1;
    std::size_t left = file->bytes.size() - file->position;
    std::size_t count = std::min(left, static_cast<std::size_t>(size - 1));
    const unsigned char* taken = file->bytes.data() + file->position;
    LineEnd end = findLineEnd(taken, count, count < left);
    std::memcpy(buffer, taken, end.length);
    buffer[end.length] = '\0';
    file->position += end.next;
    return 0;
}

int closeFile(int fileHandle)
{
    OpenFile* file = fileOf(fileHandle);
    kitcore::recordCall("closeFile", recordedPath(file), 0);
    if (file == nullptr) return -1;
    *file = OpenFile{};
    return 0;
}

namespace kitcore {

void closeAllFiles()
{
    for (OpenFile& file : openFiles) file = OpenFile{};
    failuresLogged.clear();
}

}  // namespace kitcore
