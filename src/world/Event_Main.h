// Events of objects as the game runs them: the compiled action lists of
// every object, the dispatch lists, the lookup with parent inheritance and
// performing an event with the current-event context saved around it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/Action_Run.h"

struct CInstance;

// Event types.
enum EventType : int {
  kEventCreate = 0,
  kEventDestroy = 1,
  kEventAlarm = 2,
  kEventStep = 3,
  kEventCollision = 4,
  kEventKeyboard = 5,
  kEventMouse = 6,
  kEventOther = 7,
  kEventDraw = 8,
  kEventKeyPress = 9,
  kEventKeyRelease = 10,
  kEventTrigger = 11,
};
// Numbers of step and other events used by the main loop and rooms.
constexpr int kStepNormal = 0, kStepBegin = 1, kStepEnd = 2;
constexpr int kOtherOutside = 0, kOtherBoundary = 1, kOtherGameStart = 2, kOtherGameEnd = 3,
              kOtherRoomStart = 4, kOtherRoomEnd = 5, kOtherNoMoreLives = 6,
              kOtherAnimationEnd = 7, kOtherEndOfPath = 8, kOtherNoMoreHealth = 9,
              kOtherUser0 = 10, kOtherCloseButton = 30, kOtherOutsideView0 = 40,
              kOtherBoundaryView0 = 50;

// ---- display names (error texts, debug window) ----
std::string EventDisplayName(int type, int number);

// ---- compiled events ----
// The compiled action list of an object's own event, or null.
RActionListPtr ObjectEvent(int object, int type, int number);
// Replaces (null removes) an object's own event.
void SetObjectEvent(int object, int type, int number, RActionListPtr list);
// Compiles the actions of every object (the preparation step); false after
// a fatal compilation error.
bool CompileObjectActions();
// Forgets the events of a deleted object.
void DeleteObjectEvents(int object);
// Forgets every compiled event (game data cleared; tests).
void ClearObjectEvents();

struct RFoundEvent {
  RActionListPtr actions;  // null when none
  int object = -1;         // the object it was found in
};
// The event (type, number) of object or its nearest ancestor; collision
// events also match the other object's ancestors.
RFoundEvent FindEvent(int object, int type, int number);

// ---- dispatch lists ----
// Rebuilt at game start and whenever objects or their events change.
void BuildDispatchLists();
// Counts changes of events and rebuilds of the lists: what was found
// through FindEvent stays true while this stays the same.
int EventsGeneration();
// Objects (ascending) with event (type, number) through inheritance; empty
// outside the covered ranges.
const std::vector<int>& DispatchList(int type, int number);
// Object pairs (i <= j) that have a collision event between them.
const std::vector<std::pair<int, int>>& CollisionPairs();

// ---- performing ----
// Marks game code running (events, creation code, initialisation code):
// instances taken out of rooms are not freed while any runs, because the
// code may still hold them.
class GameCodeGuard {
 public:
  GameCodeGuard();
  ~GameCodeGuard();
  GameCodeGuard(const GameCodeGuard&) = delete;
  GameCodeGuard& operator=(const GameCodeGuard&) = delete;
};
int GameCodeDepth();
// Deepest nesting of events performed from events.
constexpr int kMaxEventDepth = 200;
constexpr const char* kEventRecursionMessage = "Recursion too deep.";
// Nothing happens while a room change is pending or without an instance.
void PerformEvent(CInstance* self, CInstance* other, int type, int number);
void PerformEventObject(CInstance* self, CInstance* other, int object, int type, int number);
// PerformEvent(i, i, ...) for every live instance of the current room.
void PerformEventAll(int type, int number);
// For every object of the dispatch list (type, number) and its instances
// (by-object lists), self = other = the instance.
void PerformEventForList(int type, int number);

// Registers event_perform, event_perform_object, event_user, event_inherited
// and the object resource functions.
void RegisterObjectFunctions();
