// The kinds of room layout the map files are drawn from. Each takes the generator's state and
// returns a candidate, which may still break the map rules; the caller checks it.
#pragma once

#include "rng.hpp"
#include "room_map.hpp"

// A maze of corridors one cell wide, with some extra openings so that it has loops to escape through.
RoomMap loopedMaze(Rng& rng);
// An open hall with pillars in a symmetric pattern.
RoomMap pillaredHall(Rng& rng);
// Small chambers joined by corridors to each other and to the doorways.
RoomMap chambersAndCorridors(Rng& rng);
// Open ground with scattered boulders, or a cave smoothed from noise.
RoomMap openGround(Rng& rng);
