/*
 * Builds the trace line of one iteration as a single JSON object, reading the game's state
 * straight from the globals of game_data.hpp and the sound calls from the kit call list passed in.
 * JsonLine holds the text and a flag that decides whether the next item needs a comma; each writer
 * below adds a key and then its value, or opens and closes a nested object or array. traceLine
 * calls them in a fixed order, so every line has its fields in the same order.
 */
#include "trace_writer.hpp"

#include <cstdio>
#include <utility>

#include "game_data.hpp"

namespace {

// Builds one JSON object; fields are separated as they are added.
class JsonLine {
public:
    // The separate call puts a comma before an object or array that follows an earlier item;
    // setting first_ afterwards keeps the first member inside free of one.
    void open(char bracket)
    {
        separate();
        text_ += bracket;
        first_ = true;
    }
    // Clearing first_ gives the next sibling a comma, so objects in an array come out as "{...}"
    // then ",{...}".
    void close(char bracket)
    {
        text_ += bracket;
        first_ = false;
    }
    // Leaves first_ set so the value that follows gets no comma: key("player") then open('{')
    // yields "player":{ with nothing between.
    void key(const char* name)
    {
        separate();
        text_ += '"';
        text_ += name;
        text_ += "\":";
        first_ = true;
    }
    void number(long long value)
    {
        separate();
        text_ += std::to_string(value);
    }
    void field(const char* name, long long value)
    {
        key(name);
        number(value);
    }
    void stringField(const char* name, const std::string& value);
    std::string take() { return std::move(text_); }

private:
    void separate()
    {
        if (!first_) text_ += ',';
        first_ = false;
    }
    std::string text_;
    // True when the next item is the first at its level and needs no comma; it starts true so the
    // outermost bracket has none.
    bool first_ = true;
};

void JsonLine::stringField(const char* name, const std::string& value)
{
    key(name);
    // first_ is set after key, so this adds no comma; it only clears the flag so the next field
    // gets one.
    separate();
    text_ += '"';
    for (char c : value) {
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            text_ += escaped;
        } else {
            text_ += c;
        }
    }
    text_ += '"';
}

void writeCounters(JsonLine& json)
{
    json.field("gameState", gameState);
    json.field("floorIndex", floorIndex);
    json.field("timeCount", timeCount);
    json.field("lightLevel", lightLevel);
    json.field("batteryCount", batteryCount);
    json.field("memoCount", memoCount);
    json.field("hasKey", hasKey);
}

void writePlayer(JsonLine& json)
{
    json.key("player");
    json.open('{');
    json.field("room", playerRoom);
    json.field("col", playerCol);
    json.field("row", playerRow);
    json.field("dx", playerDx);
    json.field("dy", playerDy);
    json.field("facing", playerFacing);
    json.field("moving", playerMoving);
    json.field("stepStart", playerStepStart);
    json.field("offsetX", playerOffsetX);
    json.field("offsetY", playerOffsetY);
    json.close('}');
}

void writeEnemy(JsonLine& json, const Enemy& enemy)
{
    json.open('{');
    json.field("room", enemy.room);
    json.field("col", enemy.col);
    json.field("row", enemy.row);
    json.field("dx", enemy.dx);
    json.field("dy", enemy.dy);
    json.field("heading", enemy.heading);
    json.field("moving", enemy.moving);
    json.field("stepStart", enemy.stepStart);
    json.field("chasing", enemy.chasing);
    json.field("chaseDir", enemy.chaseDir);
    json.field("offsetX", enemy.offsetX);
    json.field("offsetY", enemy.offsetY);
    json.field("active", enemy.active);
    json.close('}');
}

void writeItemSpot(JsonLine& json, const ItemSpot& spot)
{
    json.open('{');
    json.field("room", spot.room);
    json.field("col", spot.col);
    json.field("row", spot.row);
    json.field("present", spot.present);
    json.close('}');
}

void writeSpots(JsonLine& json)
{
    json.key("keySpot");
    writeItemSpot(json, keySpot);
    json.key("batterySpot");
    writeItemSpot(json, batterySpot);
    json.key("memoSpots");
    json.open('[');
    for (const ItemSpot& memo : memoSpots) writeItemSpot(json, memo);
    json.close(']');
    // The warp spot has no present flag, so it is written inline rather than by writeItemSpot.
    json.key("warpSpot");
    json.open('{');
    json.field("room", warpSpot.room);
    json.field("col", warpSpot.col);
    json.field("row", warpSpot.row);
    json.close('}');
}

void writeSounds(JsonLine& json, const std::vector<headless::KitCall>& calls)
{
    json.key("sounds");
    json.open('[');
    for (const headless::KitCall& call : calls) {
        // Every other kit call is dropped; an iteration without sounds writes an empty array.
        if (call.op != "play" && call.op != "stop") continue;
        json.open('{');
        json.stringField("op", call.op);
        json.stringField("file", call.path);
        if (call.op == "play") json.field("mode", call.mode);
        json.close('}');
    }
    json.close(']');
}

void writeDoorMatrix(JsonLine& json)
{
    json.key("doorMatrix");
    json.open('[');
    for (const auto& row : doorMatrix) {
        json.open('[');
        for (std::int32_t door : row) json.number(door);
        json.close(']');
    }
    json.close(']');
}

// roomKinds[room][y][x]: the cells are stored by column first, the trace reads them by row.
void writeRoomKinds(JsonLine& json)
{
    json.key("roomKinds");
    json.open('[');
    for (const auto& room : roomCells) {
        json.open('[');
        for (int y = 0; y < kRoomSize; ++y) {
            json.open('[');
            for (int x = 0; x < kRoomSize; ++x) json.number(room[x][y].kind);
            json.close(']');
        }
        json.close(']');
    }
    json.close(']');
}

}  // namespace

std::string traceLine(int iteration, const std::vector<headless::KitCall>& calls, bool withState)
{
    JsonLine json;
    json.open('{');
    json.field("iteration", iteration);
    writeCounters(json);
    writePlayer(json);
    json.key("enemies");
    json.open('[');
    // Every enemy is written, inactive ones included, each with its active flag.
    for (const Enemy& enemy : enemies) writeEnemy(json, enemy);
    json.close(']');
    writeSpots(json);
    writeSounds(json, calls);
    if (withState) {
        writeDoorMatrix(json);
        writeRoomKinds(json);
    }
    json.close('}');
    return json.take();
}
