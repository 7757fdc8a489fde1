// The seams of the world: the stages of a step, room entry, the screens that
// take input, particle drawing, the instances' bounding-box rule. Filled in
// shell/Runner_Connect.cpp; tests replace single members to watch a stage.
#pragma once

#include <cstdint>
#include <string>

#include "world/Room_Draw.h"
#include "world/Room_Main.h"
#include "world/Run_Main.h"
#include "world/World_Input.h"

struct CInstance;

struct RWorldHooks {
  StepHooks stages;                // the stages of a step, in their order
  RoomHooks room;                  // drawing on room entry, the region's size
  InputScreenHooks inputScreens;   // screens that take the keys while shown
  ParticleDrawHooks particles;     // particle systems drawn among the depths
  // Fills the bounding box from the sprite or mask (collisions install the
  // exact computation with rotation and precise masks); empty: unrotated
  // boxes from the sprite's first mask.
  void (*boundingBox)(CInstance& inst) = nullptr;
  // The window point in the room through the views; empty: unchanged.
  void (*mouseToRoom)(int windowX, int windowY, double& roomX, double& roomY) = nullptr;
  // Performs Other 30 "Close Button" for all instances.
  void (*closeButton)() = nullptr;
  // Resolves an action's function name to a function index; empty: scripts,
  // extension functions, then built-ins (DefaultActionFunctionResolver).
  int32_t (*actionFunction)(const std::string& name) = nullptr;

  void Reset() { *this = RWorldHooks(); }
};
extern RWorldHooks WorldHooks;
