/*
 * Builds ready-made effects on top of the particle tables. EffectCreate makes sure two effect
 * systems exist, one tagged 1 at depth 100000 and one tagged 2 at depth -100000, and creates the
 * effect types once. It then fills an RCall and dispatches to one builder per kind. Each builder
 * fetches its slot through Type, which resets the type to defaults, sets fields scaled by size and
 * by the speed factor e, and emits into the chosen system. State keeps the system and type ids
 * between calls until ResetEffects discards them.
 */
#include "graphics/particles/Particle_Effect.h"

#include <array>
#include <cmath>

#include "code/Code_Value.h"
#include "code/Function_Math.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/particles/Particle_Main.h"


namespace {

// The types the effects own, in the order they are made: explosion
// fragments and puffs, then per size ring, ellipse, firework, smoke, smoke
// up, star, spark, flare and cloud, then rain and snow.
enum {
  // Each size-dependent group spans three slots, reached as base + c.size; for example large smoke
  // is kSmoke + 2 = 17.
  kFragments = 0,
  kPuff = 3,
  kRing = 6,
  kEllipse = 9,
  kFirework = 12,
  kSmoke = 15,
  kSmokeUp = 18,
  kStar = 21,
  kSpark = 24,
  kFlare = 27,
  kCloud = 30,
  kRain = 33,
  kSnow = 34,
  kEffectTypes = 35
};

// below and above are system ids, -1 until first made; types holds one type id per slot; typesMade
// guards MakeTypes.
struct REffectState {
  int below = -1, above = -1;
  std::array<int, kEffectTypes> types{};
  bool typesMade = false;
};
REffectState State;

// Shape and setting of a call: the type, the factor e, the room.
struct RCall {
  RParticleSystem* ps;
  double x, y;
  int size;  // 0 small, 1 medium, 2 large
  int32_t color;
  // Speed factor from EffectSpeedFactor: speeds, growth and gravity are multiplied by it, and
  // lifetimes are divided by it.
  double e;
  REffectRoom room;
};

// A value per size.
double By(const RCall& c, double small, double medium, double large) {
  // Any size other than 0 or 1 reads as large; EffectCreate only passes 0, 1 or 2.
  return c.size == 0 ? small : c.size == 1 ? medium : large;
}

// The effect system below (1) or above (2), made again if the game destroyed it.
int System(int& id, int which, double depth) {
  // The effect tag check keeps a system id the game has reused for a system of its own from being
  // taken over. On the first call id is -1, so a new system is made.
  RParticleSystem* ps = ParticleSystem(id);
  if (ps && ps->effect == which) return id;
  id = ParticleSystemCreate();
  // Reached by index after ParticleSystemCreate, not through the pointer fetched before it.
  ParticleSystems[size_t(id)].effect = which;
  ParticleSystems[size_t(id)].depth = depth;
  return id;
}

// The effect's own type at `slot`, made again if the game destroyed it;
// reset to the defaults and given its shape.
RParticleType& Type(int slot, int shape) {
  // A reference, so that a recreated id is stored back into State.
  int& id = State.types[size_t(slot)];
  RParticleType* t = ParticleType(id);
  // A freed type id that the game has reused no longer carries this slot, so a fresh type is made.
  if (!t || t->effectSlot != slot) {
    id = ParticleTypeCreate();
    ParticleTypes[size_t(id)].effectSlot = slot;
  }
  RParticleType& type = ParticleTypes[size_t(id)];
  // Each builder sets only the fields it needs, so clearing first returns every other field to its
  // default. Clearing also wipes effectSlot, hence the next line.
  ParticleTypeClear(type);
  type.effectSlot = slot;
  type.shape = shape;
  // With no sprite, ParticleSprite falls back to the built-in shape picture.
  type.sprite = -1;
  return type;
}

// Lifetimes count steps, so dividing by e lengthens them when the room runs faster: with e = 0.5,
// a = 10 gives 20 steps.
void Life(RParticleType& t, const RCall& c, double a, double b) {
  t.lifeMin = int32_t(RoundToInt64(a / c.e));
  t.lifeMax = int32_t(RoundToInt64(b / c.e));
}
// The middle point lies halfway between, so the fade is linear over the whole life in ApplyAlpha.
void Alpha2(RParticleType& t, double a, double b) {
  t.alpha[0] = a;
  t.alpha[1] = (a + b) / 2;
  t.alpha[2] = b;
}
void Range(double& min, double& max, double a, double b) {
  min = a;
  max = b;
}

// The colour overrides the type's birth colour in ParticlesCreate only when it is not negative.
void Emit(const RCall& c, int slot, int64_t n, int32_t color, double x, double y) {
  ParticlesCreate(*c.ps, x, y, State.types[size_t(slot)], n, color);
}

// Twenty fragments that grow and slow down, plus one puff in colour 0.
void Explosion(const RCall& c) {
  const double e = c.e;
  RParticleType& f = Type(kFragments + c.size, 10);
  Range(f.sizeMin, f.sizeMax, By(c, 0.1, 0.3, 0.4), By(c, 0.1, 0.3, 0.4));
  f.sizeIncrease = By(c, 0.05, 0.1, 0.2) * e;
  Range(f.orientationMin, f.orientationMax, 0, 360);
  Range(f.directionMin, f.directionMax, 0, 360);
  Range(f.speedMin, f.speedMax, By(c, 2, 4, 7) * e, By(c, 2, 4, 7) * e);
  // Speed stops at 0 in Motion. For medium at e = 1, speed 4 falls by 0.18 a step, so a fragment
  // still moves when it dies at 12 to 17 steps.
  f.speedIncrease = By(c, -0.1, -0.18, -0.2) * e;
  Alpha2(f, 0.6, 0);
  Life(f, c, By(c, 10, 12, 15), By(c, 15, 17, 20));
  Emit(c, kFragments + c.size, 20, c.color, c.x, c.y);

  RParticleType& p = Type(kPuff + c.size, 10);
  Range(p.sizeMin, p.sizeMax, By(c, 0.1, 0.3, 0.4), By(c, 0.1, 0.3, 0.4));
  p.sizeIncrease = By(c, 0.1, 0.2, 0.4) * e;
  Range(p.orientationMin, p.orientationMax, 0, 360);
  Alpha2(p, 0.8, 0);
  Life(p, c, By(c, 15, 17, 20), By(c, 15, 17, 20));
  Emit(c, kPuff + c.size, 1, 0, c.x, c.y);
}

// The size starts at 0 and grows every step; the ellipse halves the vertical scale.
void Ring(const RCall& c, bool ellipse) {
  const int slot = (ellipse ? kEllipse : kRing) + c.size;
  RParticleType& t = Type(slot, 6);
  Range(t.sizeMin, t.sizeMax, 0, 0);
  t.sizeIncrease = (ellipse ? By(c, 0.2, 0.35, 0.6) : By(c, 0.15, 0.25, 0.4)) * c.e;
  if (ellipse) t.yScale = 0.5;
  Alpha2(t, 1, 0);
  Life(t, c, By(c, 10, 13, 18), By(c, 12, 15, 20));
  Emit(c, slot, 1, c.color, c.x, c.y);
}

// One slot serves every size; only the numbers change with size.
void Firework(const RCall& c) {
  RParticleType& t = Type(kFirework, 8);
  Range(t.sizeMin, t.sizeMax, 0.1, 0.2);
  Range(t.speedMin, t.speedMax, 0.5 * c.e, By(c, 3, 6, 8) * c.e);
  Range(t.directionMin, t.directionMax, 0, 360);
  t.gravity = By(c, 0.1, 0.15, 0.17) * c.e;
  // Direction 270 points down on screen, because Vector negates y.
  t.gravityDirection = 270;
  Alpha2(t, 1, 0.4);
  Life(t, c, By(c, 15, 20, 30), By(c, 25, 30, 40));
  Emit(c, kFirework, int64_t(By(c, 75, 150, 250)), c.color, c.x, c.y);
}

void Smoke(const RCall& c, bool up) {
  const int slot = (up ? kSmokeUp : kSmoke) + c.size;
  RParticleType& t = Type(slot, 10);
  Range(t.sizeMin, t.sizeMax, By(c, 0.2, 0.4, 0.4), By(c, 0.4, 0.7, 1.0));
  t.sizeIncrease = -0.01 * c.e;
  Alpha2(t, 0.4, 0);
  Life(t, c, By(c, 25, 30, 50), By(c, 25, 30, 50));
  if (up) {
    Range(t.speedMin, t.speedMax, By(c, 3, 5, 6) * c.e, By(c, 4, 6, 7) * c.e);
    // Direction 90 is straight up on screen.
    Range(t.directionMin, t.directionMax, 90, 90);
  }
  // For each of 6, 11 or 16 puffs, the position is shifted from k left and above the point by
  // RandomInt(2 * k); medium uses k = 15.
  const int k = int(By(c, 5, 15, 30));
  for (int i = int(By(c, 6, 11, 16)); i > 0; --i) {
    const double px = c.x - k + RandomInt(2 * k);
    const double py = c.y - k + RandomInt(2 * k);
    Emit(c, slot, 1, c.color, px, py);
  }
}

// Star, spark and flare: one shrinking, turned particle.
void Glint(const RCall& c, int firstSlot, int shape) {
  RParticleType& t = Type(firstSlot + c.size, shape);
  Range(t.sizeMin, t.sizeMax, By(c, 0.4, 0.75, 1.2), By(c, 0.4, 0.75, 1.2));
  t.sizeIncrease = By(c, -0.02, -0.03, -0.04) * c.e;
  Range(t.orientationMin, t.orientationMax, 0, 360);
  Life(t, c, By(c, 20, 25, 30), By(c, 20, 25, 30));
  Emit(c, firstSlot + c.size, 1, c.color, c.x, c.y);
}

void Cloud(const RCall& c) {
  RParticleType& t = Type(kCloud + c.size, 10);
  // The alpha rises from 0 to 0.3 and back to 0, so a cloud fades in and out over 100 / e steps.
  Range(t.sizeMin, t.sizeMax, By(c, 2, 4, 8), By(c, 2, 4, 8));
  t.yScale = 0.5;
  t.alpha[0] = 0;
  t.alpha[1] = 0.3;
  t.alpha[2] = 0;
  Life(t, c, 100, 100);
  Emit(c, kCloud + c.size, 1, c.color, c.x, c.y);
}

// Rain and snow start above the top edge across 120 % of the room, so that
// their slanted fall covers it all; x and y are not used.
void Rain(const RCall& c) {
  RParticleType& t = Type(kRain, 3);
  Range(t.sizeMin, t.sizeMax, 0.2, 0.3);
  t.orientationRelative = true;
  Range(t.speedMin, t.speedMax, 7 * c.e, 7 * c.e);
  Range(t.directionMin, t.directionMax, 260, 260);
  Alpha2(t, 0.4, 0.4);
  // Room height 480 at e = 1 gives 96 steps. At 7 pixels a step that is 672 pixels, enough to
  // cross the room along the 260 degree slant.
  t.lifeMin = t.lifeMax = int32_t(RoundToInt64(c.room.height * 0.2 / c.e));
  for (int i = int(By(c, 2, 5, 9)); i > 0; --i) {
    const double px = RandomReal() * 1.2 * c.room.width;
    const double py = RandomInt(20) - 30;
    Emit(c, kRain, 1, c.color, px, py);
  }
}

void Snow(const RCall& c) {
  RParticleType& t = Type(kSnow, 13);
  Range(t.sizeMin, t.sizeMax, 0.1, 0.25);
  Alpha2(t, 0.6, 0.6);
  Range(t.orientationMin, t.orientationMax, 0, 360);
  Range(t.speedMin, t.speedMax, 2.5 * c.e, 3 * c.e);
  Range(t.directionMin, t.directionMax, 240, 300);
  t.directionWiggle = 20;
  // Height 480 at e = 1 gives 240 steps; at 2.5 to 3 pixels a step, that is 600 to 720 pixels of
  // fall.
  t.lifeMin = t.lifeMax = int32_t(RoundToInt64(c.room.height * 0.5 / c.e));
  for (int i = int(By(c, 1, 3, 7)); i > 0; --i) {
    // Shifted 60 pixels left, because the 240 to 300 degree directions may drift either way.
    const double px = RandomReal() * 1.2 * c.room.width - 60;
    const double py = RandomInt(20) - 30;
    Emit(c, kSnow, 1, c.color, px, py);
  }
}

// Creates every slot once. Later, Type recreates single slots that the game has destroyed.
void MakeTypes() {
  if (State.typesMade) return;
  State.typesMade = true;
  for (int slot = 0; slot < kEffectTypes; ++slot) {
    State.types[size_t(slot)] = ParticleTypeCreate();
    ParticleTypes[size_t(State.types[size_t(slot)])].effectSlot = slot;
  }
}

}  // namespace

// The header's fps default of 0 gives 1. Room speed 60 at 58 fps has ratio 1.03 < 1.2, giving
// 30/60 = 0.5. At 40 fps the ratio is 1.5, giving 30/40 = 0.75.
double EffectSpeedFactor(int roomSpeed, int fps) {
  if (roomSpeed <= 30 || fps <= 30) return 1;
  return double(roomSpeed) / fps < 1.2 ? 30.0 / roomSpeed : 30.0 / fps;
}

void EffectCreate(bool above, int64_t kind, double x, double y, int64_t size, int64_t color) {
  // Checked on every call so that a destroyed effect system comes back before emitting.
  const int below = System(State.below, 1, 100000);
  const int over = System(State.above, 2, -100000);
  MakeTypes();
  if (kind < 0 || kind >= kEffectKinds) return;
  RCall c;
  // Taken after both System calls, so the pointer is fetched only once both systems exist.
  c.ps = &ParticleSystems[size_t(above ? over : below)];
  c.x = x;
  c.y = y;
  c.size = size == 0 ? 0 : size == 2 ? 2 : 1;
  c.color = int32_t(color);
  // Without the hook, the default room of 640 x 480 at speed 30 and fps 0 gives e = 1.
  c.room = GraphicsHooks.effectRoom ? GraphicsHooks.effectRoom() : REffectRoom();
  c.e = EffectSpeedFactor(c.room.speed, c.room.fps);
  switch (kind) {
    case 0: Explosion(c); break;
    case 1: Ring(c, false); break;
    case 2: Ring(c, true); break;
    case 3: Firework(c); break;
    case 4: Smoke(c, false); break;
    case 5: Smoke(c, true); break;
    case 6: Glint(c, kStar, 4); break;
    case 7: Glint(c, kSpark, 9); break;
    case 8: Glint(c, kFlare, 8); break;
    case 9: Cloud(c); break;
    case 10: Rain(c); break;
    case 11: Snow(c); break;
  }
}

// The effect tag check leaves alone a system id that the game has since reused.
void EffectClear() {
  for (int id : {State.below, State.above})
    if (RParticleSystem* ps = ParticleSystem(id); ps && ps->effect != 0) ParticleSystemClearParticles(*ps);
}

// typesMade returns to false, so the next EffectCreate creates the types again.
void ResetEffects() { State = REffectState(); }
