// Particles: the type table, the particle systems with their emitters,
// attractors, destroyers, deflectors and changers, one update of a system
// and its drawing. Every random value goes through the game's generator in
// a fixed order, so a game with a fixed seed makes the same particles on
// every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RParticleType {
  bool exists = false;
  int effectSlot = -1;  // which of the ready-made effects' own types it is (-1: the game's)
  int32_t sprite = -1;
  bool animate = true, stretch = false, randomFrame = false;
  int32_t shape = 0;
  double sizeMin = 1, sizeMax = 1, sizeIncrease = 0, sizeWiggle = 0;
  double xScale = 1, yScale = 1;
  int32_t lifeMin = 100, lifeMax = 100;
  int32_t deathType = 0, deathNumber = 0;
  int32_t stepType = 0, stepNumber = 0;
  double speedMin = 0, speedMax = 0, speedIncrease = 0, speedWiggle = 0;
  double directionMin = 0, directionMax = 0, directionIncrease = 0, directionWiggle = 0;
  double gravity = 0, gravityDirection = 270;
  double orientationMin = 0, orientationMax = 0, orientationIncrease = 0, orientationWiggle = 0;
  bool orientationRelative = false;
  int32_t colorKind = 0;
  double color[6] = {16777215, 16777215, 16777215, 0, 0, 0};
  double alpha[3] = {1, 1, 1};
  bool additive = false;
};

struct RParticle {
  int32_t type = 0;
  int32_t age = 0, lifetime = 0;
  double x = 0, y = 0, xPrevious = 0, yPrevious = 0;
  double speed = 0, direction = 0, orientation = 0;
  int32_t color = 0;
  double alpha = 1, size = 1;
  int32_t frameOffset = 0, seed = 0;
  bool exists = true;
};

struct RRegion {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  bool Valid() const { return xmin < xmax && ymin < ymax; }
  bool Holds(double x, double y) const { return xmin <= x && x <= xmax && ymin <= y && y <= ymax; }
};

struct REmitter {
  bool exists = true;
  int32_t stream = 0;
  RRegion region;
  int32_t distribution = 0, shape = 0, streamType = 0;
};
struct RAttractor {
  bool exists = true;
  double x = 0, y = 0, force = 0, distance = 0;
  int32_t kind = 0;
  bool additive = true;
};
struct RDestroyer {
  bool exists = true;
  RRegion region;
  int32_t shape = 0;
};
struct RDeflector {
  bool exists = true;
  RRegion region;
  int32_t kind = 0;
  double friction = 0;
};
struct RChanger {
  bool exists = true;
  RRegion region;
  int32_t shape = 0;
  int32_t type1 = -1, type2 = -1;
  int32_t kind = 0;
};

struct RParticleSystem {
  bool exists = false;
  std::vector<RParticle> particles;
  std::vector<REmitter> emitters;
  std::vector<RAttractor> attractors;
  std::vector<RDestroyer> destroyers;
  std::vector<RDeflector> deflectors;
  std::vector<RChanger> changers;
  bool oldToNew = true;
  double depth = 0;
  double x = 0, y = 0;
  bool automaticUpdate = true, automaticDraw = true;
  bool capReported = false;  // the particle cap was reported since the system last had room
  int effect = 0;            // 1, 2: the ready-made effects' system below, above
};

// Region shapes and distributions of emitters, destroyers and changers.
enum { kRegionRectangle = 0, kRegionEllipse = 1, kRegionDiamond = 2, kRegionLine = 3 };
enum { kDistrLinear = 0, kDistrGaussian = 1, kDistrInvGaussian = 2 };

// A system holds at most this many particles; more are refused with one error.
constexpr int64_t kMaxParticlesPerSystem = 1000000;

// The first free entry of a table of records with an exists flag (reset to
// the defaults), or a new one appended; its index.
template <class T>
int TakeEntry(std::vector<T>& table) {
  for (size_t i = 0; i < table.size(); ++i)
    if (!table[i].exists) {
      table[i] = T();
      table[i].exists = true;
      return int(i);
    }
  table.emplace_back();
  table.back().exists = true;
  return int(table.size() - 1);
}

extern std::vector<RParticleType> ParticleTypes;
extern std::vector<RParticleSystem> ParticleSystems;

// The type or system with that id, or null when it does not exist.
RParticleType* ParticleType(int64_t id);
RParticleSystem* ParticleSystem(int64_t id);

int ParticleTypeCreate();
// Back to the defaults; the entry stays taken.
void ParticleTypeClear(RParticleType& t);
int ParticleSystemCreate();
// Removes the particles and elements and restores the defaults.
void ParticleSystemClear(RParticleSystem& ps);
// Removes the particles only.
void ParticleSystemClearParticles(RParticleSystem& ps);

// `number` particles of the type at (x, y); with a colour (>= 0) each one's
// colour is then set to it. Nothing when the type does not exist.
void ParticlesCreate(RParticleSystem& ps, double x, double y, int type, int64_t number, int64_t color = -1);
// An emitter's burst: `number` particles spread over its region (negative:
// one with probability 1 / |number|).
void EmitterBurst(RParticleSystem& ps, const REmitter& e, int type, int64_t number);
// One update: life, motion, deflectors, changers, destroyers, looks, streams.
void ParticleSystemUpdate(RParticleSystem& ps);
void ParticleSystemDraw(RParticleSystem& ps);

// The main loop's stage: one update of every automatically updated system.
void UpdateAllParticleSystems();
// The greatest depth strictly below `below` of an automatically drawn
// system, or -1e9 when there is none.
double ParticleDepthBelow(double below);
// Draws every automatically drawn system within 0.01 of `depth`.
void DrawParticlesAtDepth(double depth);
// Empties both tables (a new game).
void ResetParticles();

// The value of the particle random rule between min and max with a
// distribution (no draw when max <= min).
double ParticleRandom(double min, double max, int distribution = kDistrLinear);
