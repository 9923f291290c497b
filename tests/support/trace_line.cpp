/*
 * Reads one trace line by searching forward for each expected "name": key in the order the trace
 * writes them, without parsing the JSON as a whole. A Cursor holds a reference to the text and a
 * position that only moves forward. The helpers need, readField and readCell wrap its seek and
 * number, and on failure leave an error naming the first missing key. readTraceLine reads the
 * fixed scalar fields, the player, three enemies and the sound list. readState then reads the
 * optional door and room-kind dumps, parsing them again only when their text differs from what the
 * reused TraceLine already holds. A key that appears only before the current position is never
 * found.
 */
#include "trace_line.hpp"

#include <cstdlib>
#include <string_view>

namespace {

// Keeps text_ by reference, so the string given to the constructor must outlive the cursor; at_ is
// its only state and never moves back.
class Cursor {
public:
    explicit Cursor(const std::string& text) : text_(text) {}

    // Moves past the next "name": in the text; false when there is none.
    bool seek(std::string_view name)
    {
        // The quotes and colon are part of the pattern, so seek("row") does not stop inside a key
        // such as "rows" or inside a value; at_ ends just after the colon.
        std::string pattern = "\"" + std::string(name) + "\":";
        std::size_t found = text_.find(pattern, at_);
        if (found == std::string::npos) return false;
        at_ = found + pattern.size();
        return true;
    }

    // The next integer from here on.
    long number()
    {
        while (at_ < text_.size() && text_[at_] != '-' && (text_[at_] < '0' || text_[at_] > '9')) ++at_;
        // The loop above skips anything but digits and '-', such as blanks, brackets and commas.
        // At the end of the text strtol reads nothing and the value is 0.
        char* end = nullptr;
        long value = std::strtol(text_.c_str() + at_, &end, 10);
        // at_ becomes the index just past the digits read; from ":-12," the value is -12 and at_
        // stops at the comma.
        at_ = static_cast<std::size_t>(end - text_.c_str());
        return value;
    }

    // True (moving past it) when the next character that is not a comma is c.
    bool take(char c)
    {
        while (at_ < text_.size() && text_[at_] == ',') ++at_;
        // Only commas are skipped, not blanks, so the trace must put no space between a separator
        // and the next brace, bracket or quote.
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }

    // The string that starts here, its escapes undone; false when none starts here.
    bool string(std::string& value)
    {
        if (!take('"')) return false;
        value.clear();
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c == '\\' && at_ < text_.size()) {
                c = text_[at_++];
                if (c == 'u' && at_ + 4 <= text_.size()) {
                    c = static_cast<char>(std::strtol(text_.substr(at_, 4).c_str(), nullptr, 16));
                    at_ += 4;
                }
            }
            value += c;
        }
        // If the text ends before a closing quote, this take fails and the string is rejected.
        return take('"');
    }

    // The text of the nested arrays that start here, brackets included.
    std::string_view nestedArray()
    {
        // Counts '[' as +1 and ']' as -1 and stops at the ']' that brings the count back to 0;
        // "[[1,2],[3]]," yields those 11 characters and leaves at_ on the comma. If no bracket
        // closes the first one, the view is empty.
        std::size_t start = at_;
        int depth = 0;
        for (; at_ < text_.size(); ++at_) {
            depth += text_[at_] == '[' ? 1 : text_[at_] == ']' ? -1 : 0;
            if (depth == 0 && text_[at_] == ']') return std::string_view(text_).substr(start, ++at_ - start);
        }
        return {};
    }

private:
    // A reference, not a copy, so a soak run's millions of lines are not duplicated.
    const std::string& text_;
    std::size_t at_ = 0;
};

// On failure the error names the key, e.g. "no timeCount", and the caller's && chain stops there.
bool need(Cursor& cursor, const char* name, std::string& error)
{
    if (cursor.seek(name)) return true;
    error = std::string("no ") + name;
    return false;
}

bool readField(Cursor& cursor, const char* name, long& value, std::string& error)
{
    if (!need(cursor, name, error)) return false;
    value = cursor.number();
    return true;
}

// A cell's keys are expected in the order room, col, row.
bool readCell(Cursor& cursor, TracedCell& cell, std::string& error)
{
    return readField(cursor, "room", cell.room, error) && readField(cursor, "col", cell.col, error) &&
           readField(cursor, "row", cell.row, error);
}

// One object of the sound list, after its opening brace: {"op":..,"file":..} and a play's "mode":..
bool readSound(Cursor& cursor, TracedSound& sound)
{
    if (!cursor.seek("op") || !cursor.string(sound.op) || !cursor.seek("file") || !cursor.string(sound.file)) return false;
    // A stop object closes after its file, and mode keeps the -1 of the TracedSound that
    // readSounds has just emplaced.
    if (cursor.take('}')) return true;
    if (!cursor.seek("mode")) return false;
    sound.mode = cursor.number();
    return cursor.take('}');
}

bool readSounds(Cursor& cursor, std::vector<TracedSound>& sounds, std::string& error)
{
    // Cleared first so that a reused TraceLine does not keep the previous line's sounds, even when
    // this read fails.
    sounds.clear();
    if (!need(cursor, "sounds", error)) return false;
    // An empty list "[]" passes: take('{') meets ']' and the loop ends with ok still true. Because
    // take skips commas, the separators between objects need no handling of their own.
    bool ok = cursor.take('[');
    while (ok && cursor.take('{')) ok = readSound(cursor, sounds.emplace_back());
    ok = ok && cursor.take(']');
    // A missing '[', a bad object and a missing ']' all give this one message.
    if (!ok) error = "an unreadable sound list";
    return ok;
}

bool readState(Cursor& cursor, TraceLine& line, std::string& error)
{
    // The state dump is optional: without doorMatrix the line still reads as good, and hasState
    // stays false as readTraceLine left it.
    if (!cursor.seek("doorMatrix")) return true;
    std::string_view doors = cursor.nestedArray();
    if (!need(cursor, "roomKinds", error)) return false;
    std::string_view kinds = cursor.nestedArray();
    line.hasState = true;
    // doors points into the caller's text, so it is copied into doorText, both to compare against
    // the next line and to parse from. The 81 door values are read again only when that text
    // changed.
    if (doors != line.doorText) {
        line.doorText = doors;
        Cursor numbers(line.doorText);
        // Fills [a][b] row by row; number() skips the brackets and commas between values.
        for (auto& row : line.doorMatrix)
            for (long& value : row) value = numbers.number();
    }
    // The same for the 9×9×9 room kinds: 729 values filled in [room][y][x] order, read only when
    // the text changed.
    if (kinds != line.kindText) {
        line.kindText = kinds;
        Cursor numbers(line.kindText);
        for (auto& room : line.roomKinds)
            for (auto& row : room)
                for (long& value : row) value = numbers.number();
    }
    return true;
}

}  // namespace

// The && chain stops at the first missing key, so error names that key. Fields read before it hold
// this line's values, and later fields keep those of the previous line.
bool readTraceLine(const std::string& text, TraceLine& line, std::string& error)
{
    Cursor cursor(text);
    bool ok = readField(cursor, "iteration", line.iteration, error) && readField(cursor, "gameState", line.gameState, error) &&
              readField(cursor, "floorIndex", line.floorIndex, error) && readField(cursor, "timeCount", line.timeCount, error) &&
              readField(cursor, "lightLevel", line.lightLevel, error) &&
              readField(cursor, "batteryCount", line.batteryCount, error) &&
              readField(cursor, "memoCount", line.memoCount, error) && readField(cursor, "hasKey", line.hasKey, error) &&
              need(cursor, "player", error) && readCell(cursor, line.player, error) &&
              readField(cursor, "offsetX", line.playerOffsetX, error) &&
              readField(cursor, "offsetY", line.playerOffsetY, error) && need(cursor, "enemies", error);
    // Exactly three enemies are read after the "enemies" key, each search going on from where the
    // last one stopped; ok && reads no further enemy after a failure.
    for (TracedEnemy& enemy : line.enemies)
        ok = ok && readCell(cursor, enemy.cell, error) && readField(cursor, "dx", enemy.dx, error) &&
             readField(cursor, "dy", enemy.dy, error) && readField(cursor, "moving", enemy.moving, error) &&
             readField(cursor, "active", enemy.active, error);
    // Cleared before readState so that a line without a dump does not report the previous line's;
    // doorMatrix and roomKinds keep their old values.
    line.hasState = false;
    return ok && readSounds(cursor, line.sounds, error) && readState(cursor, line, error);
}
