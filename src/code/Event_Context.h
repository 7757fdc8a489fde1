// The current-event context: which event of which object (or which time line
// moment) and which action is running. Error reports name it.
#pragma once

#include <string>

struct REventContext {
  int type = 0;         // event type; 100000 for a time line moment
  int number = 0;       // event number, or the moment's step
  int object = -1;      // object index, or the time line's index
  int actionIndex = 0;  // index of the running action within its list
};

constexpr int kTimeLineEventType = 100000;

extern REventContext CurrentEvent;

// Saves the context and restores it on scope exit, also when unwinding.
class EventContextGuard {
 public:
  EventContextGuard() : saved_(CurrentEvent) {}
  ~EventContextGuard() { CurrentEvent = saved_; }
  EventContextGuard(const EventContextGuard&) = delete;
  EventContextGuard& operator=(const EventContextGuard&) = delete;

 private:
  REventContext saved_;
};

// Names used in error texts. The world installs the real lookups; until then
// every name reads "<undefined>".
struct EventNaming {
  std::string (*eventDisplayName)(int type, int number) = nullptr;
  std::string (*objectName)(int object) = nullptr;
  std::string (*timeLineName)(int timeLine) = nullptr;
};
