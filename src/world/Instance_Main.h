// Making, copying, changing, destroying and (de)activating instances of the
// current room, and the instance and request functions built on them.
#pragma once

#include <vector>

struct CInstance;

// instance_create: the new instance after its Create event; null (with a
// message) for a missing object or without a room.
CInstance* CreateInstance(int object, double x, double y);
// Destroy event, then the mark; an instance already marked is left alone.
void DestroyInstance(CInstance* inst);
// A copy with a new id; returns the id, or -4 (noone).
int CopyInstance(CInstance* inst, bool performCreate);
// The instance becomes one of another object, keeping its id and variables.
void ChangeInstance(CInstance* inst, int object, bool performEvents);
// The instance takes a sprite that exists; a missing one is reported and
// the sprite stays as it was (false).
bool SetExistingSprite(CInstance* inst, int sprite);
// Sets or clears the deactivated flag and moves the room's lists to match.
void SetDeactivated(CInstance* inst, bool deactivated);

// The instances an object argument names: self (-1), other (-2), all (-3),
// an object with its descendants, or one instance id.
std::vector<CInstance*> DesignatedInstances(int obj, CInstance* self, CInstance* other);

// Registers the instance, room-request and game-request functions.
void RegisterInstanceFunctions();

