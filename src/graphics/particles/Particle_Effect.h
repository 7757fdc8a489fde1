// The twelve ready-made effects: explosions, rings, fireworks, smoke, stars,
// sparks, flares, clouds, rain and snow, made with one call in a particle
// system drawn below everything or one drawn above everything.
#pragma once

#include <cstdint>

// What the effects need to know of the room being played.
struct REffectRoom {
  int width = 640, height = 480;
  int speed = 30;  // steps a second the room asks for
  int fps = 0;     // steps made in the last whole second
};

enum { kEffectKinds = 12 };

// Kind 0..11 (others make the systems and types and nothing more); size 0
// small, 2 large, anything else medium.
void EffectCreate(bool above, int64_t kind, double x, double y, int64_t size, int64_t color);
// Removes the particles of both effect systems; systems and types stay.
void EffectClear();
// The speed factor: 1 up to 30 steps a second, less when the room runs faster.
double EffectSpeedFactor(int roomSpeed, int fps);
// Forgets the effect systems and types (a new game).
void ResetEffects();
