// The tile functions: changes to the current room's tile list by tile id.
#pragma once

struct RTile;

// The tile with this id in the current room (the last found index is tried
// first), or null.
RTile* FindTile(int id);

void RegisterTileFunctions();
