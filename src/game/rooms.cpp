#include "rooms.hpp"

#include "game_data.hpp"

void initRoomCells()
{
    for (auto& row : doorMatrix)
        for (auto& entry : row) entry = 0;
    for (auto& room : roomCells)
        for (int x = 0; x < kRoomSize; ++x)
            for (int y = 0; y < kRoomSize; ++y) {
                room[x][y].pixelX = kRoomOrigin + kCellPixels * x;
                room[x][y].pixelY = kRoomOrigin + kCellPixels * y;
            }
    floorIndex = 0;
}
void loadRoomMap(int) {}
std::int32_t fieldValue(const std::string&) { return 0; }
