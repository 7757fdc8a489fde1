// What the graphics floor asks of the floors above it; filled in
// shell/Runner_Connect.cpp.
#pragma once

#include "graphics/particles/Particle_Effect.h"

struct RGraphicsHooks {
  // Width and height of the current room (the tiled drawings cover it);
  // false without a room; empty: the used back-buffer size.
  bool (*roomSize)(double& width, double& height) = nullptr;
  // Draws the room now (screen_redraw).
  void (*screenRedraw)() = nullptr;
  // The room being played as the ready-made effects size and time
  // themselves; empty: the defaults of REffectRoom.
  REffectRoom (*effectRoom)() = nullptr;
  // Sees each finished frame of a transition on the back buffer just before
  // it is shown (tests record them); empty: nothing.
  void (*transitionFrame)() = nullptr;

  void Reset() { *this = RGraphicsHooks(); }
};
extern RGraphicsHooks GraphicsHooks;
