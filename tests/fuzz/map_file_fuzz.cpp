// Arbitrary bytes as a map file: through the kit's line reader (with buffers of every small
// size as well as the reader's own), the text-table reader and the map loader.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "csv_table.hpp"
#include "game_data.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "kit_core.hpp"
#include "rooms.hpp"

namespace fs = std::filesystem;

namespace {

// The kit's own path form, with a backslash; writeMap writes the same file through the host's
// slash, and the kit takes backslashes as folder separators, as the line tests show.
const char* const kMapPath = "パズル\\map0.csv";
// A folder of this process's own, set once in LLVMFuzzerInitialize and removed at exit by
// removeWorkDir.
fs::path workDir;

void removeWorkDir() { fs::remove_all(workDir); }

void check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "map file fuzz: %s\n", what);
    std::abort();
}

void writeMap(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen("パズル/map0.csv", "wb");
    check(file != nullptr, "cannot write the map file");
    // An empty input skips fwrite, whose answer of 0 would otherwise fail the check.
    check(size == 0 || std::fwrite(data, 1, size, file) == size, "cannot write the map file");
    std::fclose(file);
}

// Every call must take at least one byte, and a line never outgrows the buffer.
void readAllLines(int bufferSize, std::size_t fileSize)
{
    int file = openFileForReading(kMapPath, 0);
    check(file > 0, "the map file does not open");
    // One byte past bufferSize is filled with '#' as a sentinel: if readFileLine writes more than
    // bufferSize bytes, the check after the call sees it changed.
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize) + 1, '#');
    std::size_t calls = 0;
    while (isEndOfFile(file) == 0) {
        // Each call must take at least one byte, so a file of n bytes needs at most n calls; one
        // more means the position is stuck.
        check(++calls <= fileSize, "the read position stopped moving");
        check(readFileLine(buffer.data(), bufferSize, file) == 0, "a line failed before the end");
        check(buffer[static_cast<std::size_t>(bufferSize)] == '#', "a line overran its buffer");
    }
    check(closeFile(file) == 0, "the map file does not close");
}

void readTable()
{
    CsvTable table;
    readCsvTable(kMapPath, table);
    for (const auto& row : table)
        for (const auto& field : row) check(!field.empty() && field.find(',') == std::string::npos, "a bad field");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    workDir = fs::temp_directory_path() / ("darkmaze-map-fuzz-" + std::to_string(getpid()));
    fs::create_directories(workDir / "パズル");
    fs::current_path(workDir);
    std::atexit(removeWorkDir);
    check(initKit() == 0, "the kit does not start");
    kitcore::setRandomScript([](int) { return 0; });
    initRoomCells();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeMap(data, size);
    // A buffer of 2 to 33 bytes taken from the first input byte, e.g. 70 gives 2 + 70 % 32 = 8.
    // Two is the least, since the reader refuses a buffer of one.
    int smallBuffer = size > 0 ? 2 + data[0] % 32 : 2;
    readAllLines(smallBuffer, size);
    readAllLines(1000, size);
    readTable();
    loadRoomMap(0);
    // Takes the calls the kit recorded during this input.
    headless::takeCalls();
    return 0;
}
