// Random doors between neighbouring rooms, drawn again until every room is reached.
#pragma once

// Fills doorMatrix with a random door set in which every room can be reached from room 0.
void makeDoors();
// Depth-first search over simple door paths from room 0; sets pathLength when target is found.
void searchDoorPath(int from, int target, int depth);
