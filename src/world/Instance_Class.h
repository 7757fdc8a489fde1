// A live instance of an object. This is the world's class; it starts with
// what the code language needs (id, object, destroyed mark, own variables)
// and the world adds its fields (position, motion, sprite, alarms, ...).
#pragma once

#include <cstdint>

#include "code/Variable_Class.h"

struct CInstance {
  int32_t id = 0;           // 100000 and up in a room; 0 for temporary instances
  int32_t objectIndex = 0;  // may name a missing object
  bool destroyed = false;   // marked for removal at the end of the step
  double x = 0.0, y = 0.0;
  CVariableList variables;  // the instance's own (user) variables
};
