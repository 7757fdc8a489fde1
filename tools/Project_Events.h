// Event types and numbers by name in the manifest ("type": "keyboard",
// "number": "vk_left"): one table of the type names, and how each type's
// numbers may be named. The numbers are those of docs/events.md.
#pragma once

#include <string>
#include <vector>

// How the numbers of an event type may be named.
enum class EventNumberNames {
  None,     // numbers only (create, destroy, alarm, draw)
  Step,     // "begin", "normal", "end" or ev_step_*
  Object,   // the other object's name (collision)
  Key,      // vk_* or one letter or digit
  Mouse,    // the mouse constants (ev_left_press, ...)
  Other,    // the other events' constants (ev_room_start, ev_user0, ...)
  Trigger,  // the trigger's name
};

// The event type of a name ("create", "keypress"), or -1.
int EventTypeOfName(const std::string& name);
// Every type name, in type order.
std::vector<std::string> EventTypeNames();
// The name of a type, or "" outside the table.
std::string EventTypeName(int type);
EventNumberNames NumberNamesOf(int type);
// The number `name` gives for an event whose numbers are words or
// constants (Step, Key, Mouse, Other); -1, with the problem in `problem`,
// when it names none.
int EventNumberOfName(EventNumberNames kind, const std::string& name, std::string& problem);
