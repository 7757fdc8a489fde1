// Collisions of live instances: shape tests on one instance, queries over
// the current room, the free-place tests movement relies on, and the
// collision stage of a step with its handling of solid instances.
#pragma once

struct CInstance;

// ---- one instance --------------------------------------------------------------------
// Every test is false for an instance marked destroyed or without a shape;
// without `precise` the bounding box alone decides.
bool InstanceAtPoint(const CInstance& inst, double x, double y, bool precise);
bool InstanceInRectangle(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise);
bool InstanceInEllipse(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise);
bool InstanceOnLine(const CInstance& inst, double x1, double y1, double x2, double y2, bool precise);
// Boxes first, then the masks; never an instance with itself.
bool InstancesCollide(const CInstance& a, const CInstance& b);

// ---- queries over the room -----------------------------------------------------------
// `obj`: -3 all, an object with its descendants, or an instance id (self
// and other match nothing). Destroyed instances are skipped; with notme the
// calling instance is. The first instance found, or null.
CInstance* FindAtPoint(CInstance* self, double x, double y, int obj, bool precise, bool notme);
CInstance* FindInRectangle(CInstance* self, double x1, double y1, double x2, double y2, int obj, bool precise,
                           bool notme);
CInstance* FindInEllipse(CInstance* self, double x1, double y1, double x2, double y2, int obj, bool precise,
                         bool notme);
CInstance* FindOnLine(CInstance* self, double x1, double y1, double x2, double y2, int obj, bool precise,
                      bool notme);
// The first instance of obj that would collide with self placed at (x, y);
// self is put back afterwards.
CInstance* FindPlace(CInstance& self, double x, double y, int obj);
// No instance (PlaceEmpty) or no solid instance (PlaceFree) at (x, y).
bool PlaceEmpty(CInstance& self, double x, double y);
bool PlaceFree(CInstance& self, double x, double y);

// ---- the step ------------------------------------------------------------------------
// Collision events of every collision pair, solid instances stopped.
void HandleCollisions();

// The exact bounding box (rotation, precise masks), kept in the collision
// grid; installed as the instances' bounding-box rule.
void TrackedBoundingBox(CInstance& inst);
