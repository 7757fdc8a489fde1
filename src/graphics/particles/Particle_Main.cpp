/*
 * Holds the tables of particle types and systems and runs them. UpdateAllParticleSystems calls
 * ParticleSystemUpdate for each system set to update automatically. That update runs fixed stages
 * in order: ageing and death with step and death spawns, motion, deflectors, changers, destroyers,
 * looks, then emitter streams. Particles refer to their type by index into ParticleTypes. Drawing
 * sends runs of particles that share a texture, sprite and blend mode as one batch. The built-in
 * shape sprites are made with the first system and given textures on first draw.
 * ParticleDepthBelow and DrawParticlesAtDepth let the drawer place systems by depth.
 */
#include "graphics/particles/Particle_Main.h"

#include <algorithm>
#include <cmath>

#include "code/Code_Error.h"
#include "code/Code_Memory.h"
#include "code/Code_Value.h"
#include "code/Function_Math.h"
#include "image/Image_Color.h"
#include "graphics/render/Graphics_Draw.h"
#include "graphics/render/Graphics_Texture.h"
#include "graphics/particles/Particle_Form.h"
#include "graphics/sprite/Sprite_Main.h"

// Indexed by id. Entries whose exists flag is false are free, and ParticleType and ParticleSystem
// return null for them.
std::vector<RParticleType> ParticleTypes;
std::vector<RParticleSystem> ParticleSystems;

namespace {

constexpr double kDegToRad = M_PI / 180;

// The built-in shapes as one-frame sprites about their centre, made with the first system.
std::vector<CSprite> ShapeSprites;

void MakeShapeSprites() {
  if (!ShapeSprites.empty()) return;
  ShapeSprites.resize(kParticleShapeCount);
  for (int i = 0; i < kParticleShapeCount; ++i) {
    CSprite& s = ShapeSprites[size_t(i)];
    // Origin 32 is the centre of the 64 x 64 shape picture.
    s.xOrigin = s.yOrigin = 32;
    s.frames.push_back(BitmapToRecord(ParticleShapeImage(i)));
  }
}

// Out-of-range shapes give null, which DrawParticle treats as nothing to draw.
const CSprite* ShapeSprite(int shape) {
  if (shape < 0 || shape >= int(ShapeSprites.size())) return nullptr;
  CSprite& s = ShapeSprites[size_t(shape)];
  // Textures wait for the first drawing: a system may be made before the window.
  if (s.textures.empty()) SpriteCreateTextures(s);
  return &s;
}

// ---- random values and vectors ------------------------------------------------------

// d in [-3, 3), crowded towards 0.
double GaussianDraw() {
  // Rejection sampling: d = 0 is always kept, and d = 2 is kept with chance exp(-2), about 13.5 %.
  for (;;) {
    const double d = (RandomReal() - 0.5) * 6;
    if (std::exp(-d * d / 2) > RandomReal()) return d;
  }
}

// Triangle wave for wiggles: -1 up to 1 and back as t runs over [0, 4).
double Tri(double t) { return (t <= 2 ? t : 4 - t) - 1; }
// The seed shifts the phase per particle, and the different seed factors keep the wiggles apart.
// With period 20 and divisor 5, n / 5 runs over [0, 4), so one triangle passes every 20 steps. A
// negative remainder is moved back into range.
double Wave(int32_t age, int32_t seed, int seedFactor, int period, double divisor) {
  const int64_t n = (int64_t(age) + int64_t(seedFactor) * seed) % period;
  return Tri(double(n < 0 ? n + period : n) / divisor);
}

struct RVec {
  double x, y;
};
// y is negated because screen y runs down, so direction 90 points up.
RVec Vector(double speed, double direction) {
  return {speed * std::cos(direction * kDegToRad), -speed * std::sin(direction * kDegToRad)};
}
// Inverse of Vector. v = (1, 1) points down-right: atan2 gives 45, so the direction is 315.
// Vertical vectors are handled apart, and the last line wraps the result into [0, 360).
void SpeedDirection(RVec v, double& speed, double& direction) {
  speed = std::sqrt(v.x * v.x + v.y * v.y);
  if (v.x == 0) {
    direction = v.y > 0 ? 270 : v.y < 0 ? 90 : 0;
  } else {
    const double a = std::atan2(v.y, v.x) / kDegToRad;
    direction = a > 0 ? 360 - a : -a;
  }
  direction -= std::floor(direction / 360) * 360;
}

// ---- one particle ----------------------------------------------------------------------

int32_t Rounded(double v) { return int32_t(RoundToInt64(v)); }

// Kind 3 packs random red, green and blue with red in the low byte, so (255, 0, 0) gives 255. Kind
// 4 converts random HSV, kind 5 mixes two colours at random, and any other kind takes the first
// value.
int32_t BirthColor(const RParticleType& t) {
  const double* p = t.color;
  switch (t.colorKind) {
    case 3: {
      const int64_t r = RoundToInt64(ParticleRandom(p[0], p[1]));
      const int64_t g = RoundToInt64(ParticleRandom(p[2], p[3]));
      const int64_t b = RoundToInt64(ParticleRandom(p[4], p[5]));
      return int32_t(r + 256 * g + 65536 * b);
    }
    case 4: {
      const int64_t h = RoundToInt64(ParticleRandom(p[0], p[1]));
      const int64_t s = RoundToInt64(ParticleRandom(p[2], p[3]));
      const int64_t v = RoundToInt64(ParticleRandom(p[4], p[5]));
      return HSVToColor(double(h), double(s), double(v));
    }
    case 5: return MergeColor(RoundToInt64(p[0]), RoundToInt64(p[1]), RandomReal());
    default: return int32_t(RoundToInt64(p[0]));
  }
}

// The colour rule: at birth as above, during the life kinds 1 and 2 move along their colours.
void ApplyColor(const RParticleType& t, RParticle& p) {
  if (p.age <= 0 || p.lifetime <= 0) {
    p.color = BirthColor(t);
    return;
  }
  const double* c = t.color;
  if (t.colorKind == 1) {
    p.color = MergeColor(RoundToInt64(c[0]), RoundToInt64(c[1]), std::min(double(p.age) / p.lifetime, 1.0));
  } else if (t.colorKind == 2) {
    const double f = std::min(2.0 * p.age / p.lifetime, 2.0);
    p.color = f >= 1 ? MergeColor(RoundToInt64(c[1]), RoundToInt64(c[2]), f - 1)
                     : MergeColor(RoundToInt64(c[0]), RoundToInt64(c[1]), f);
  }
}

void ApplyAlpha(const RParticleType& t, RParticle& p) {
  // e runs from 0 to 2 over the life. At age 10 of 40, e = 0.5, halfway from the first alpha to
  // the middle one.
  const double e = p.lifetime <= 0 ? 1 : 2.0 * p.age / p.lifetime;
  p.alpha = e < 1 ? (1 - e) * t.alpha[0] + e * t.alpha[1] : (2 - e) * t.alpha[1] + (e - 1) * t.alpha[2];
}

// A new particle; the draws come in this order: speed, direction,
// orientation, life, colour, size, frame, seed.
RParticle NewParticle(int type, const RParticleType& t, double x, double y) {
  RParticle p;
  p.type = type;
  p.x = p.xPrevious = x;
  p.y = p.yPrevious = y;
  p.speed = ParticleRandom(t.speedMin, t.speedMax);
  p.direction = ParticleRandom(t.directionMin, t.directionMax);
  p.orientation = ParticleRandom(t.orientationMin, t.orientationMax);
  p.lifetime = Rounded(ParticleRandom(t.lifeMin, t.lifeMax));
  p.age = 0;
  p.color = BirthColor(t);
  p.alpha = t.alpha[0];
  p.size = ParticleRandom(t.sizeMin, t.sizeMax);
  // Spreads the starting frame when randomFrame is set; otherwise every particle starts at frame
  // 0.
  p.frameOffset = t.randomFrame ? RandomInt(10000) : 0;
  p.seed = RandomInt(100000);
  return p;
}

// Room for `wanted` more particles, up to the cap (reported once while it binds).
int64_t Room(RParticleSystem& ps, int64_t wanted) {
  const int64_t have = int64_t(ps.particles.size());
  const int64_t room = std::max<int64_t>(0, kMaxParticlesPerSystem - have);
  if (wanted <= room) return wanted;
  if (!ps.capReported) {
    ps.capReported = true;
    GameError("Cannot make " + std::to_string(wanted) + " more particles: a particle system holds at most " +
              std::to_string(kMaxParticlesPerSystem) + ".");
  }
  return room;
}

void Append(RParticleSystem& ps, const RParticle& p) {
  MemoryReserveGrowth(ps.particles, 1, "particles");
  ps.particles.push_back(p);
}

// Step, death and stream counts: n particles, or for n < 0 one with probability 1 / |n|.
int64_t SpawnCount(int64_t n) {
  if (n >= 0) return n;
  const int64_t m = n < -INT32_MAX ? INT32_MAX : -n;
  return RandomInt(int32_t(m)) == 0 ? 1 : 0;
}

void Spawn(RParticleSystem& ps, double x, double y, int type, int64_t n) {
  if (n == 0) return;
  ParticlesCreate(ps, x, y, type, SpawnCount(n));
}

// Inside the ellipse or diamond of a region; other shapes hold every point.
bool InsideShape(const RRegion& r, int shape, double x, double y) {
  // p and q map the region onto [-1, 1] along each axis, so the ellipse becomes the unit circle
  // and the diamond the unit diamond.
  const double p = (x - (r.xmin + r.xmax) / 2) * 2 / (r.xmax - r.xmin);
  const double q = (y - (r.ymin + r.ymax) / 2) * 2 / (r.ymax - r.ymin);
  if (shape == kRegionEllipse) return p * p + q * q <= 1;
  if (shape == kRegionDiamond) return std::fabs(p) + std::fabs(q) <= 1;
  return true;
}

void RemoveDead(RParticleSystem& ps) {
  std::erase_if(ps.particles, [](const RParticle& p) { return !p.exists; });
  if (int64_t(ps.particles.size()) < kMaxParticlesPerSystem) ps.capReported = false;
}

// ---- the stages of an update -------------------------------------------------------------

void Life(RParticleSystem& ps) {
  // The count is taken first so that particles spawned during this loop are not aged until the
  // next update. Indexing rather than a held reference is needed because Spawn appends to the
  // vector. For the same reason, x and y are copied before spawning.
  const size_t present = ps.particles.size();
  for (size_t i = 0; i < present; ++i) {
    RParticle& p = ps.particles[i];
    p.age += 1;
    const RParticleType& t = ParticleTypes[size_t(p.type)];
    const double x = p.x, y = p.y;
    // A lifetime of 0 or 1 ends on the first update, before the particle ever moves.
    if (p.age >= p.lifetime) {
      p.exists = false;
      Spawn(ps, x, y, t.deathType, t.deathNumber);
    } else {
      Spawn(ps, x, y, t.stepType, t.stepNumber);
    }
  }
  // Dead particles go before Motion, so they neither move nor draw.
  RemoveDead(ps);
}

void Motion(RParticleSystem& ps) {
  const bool attractors = !ps.attractors.empty();
  for (RParticle& p : ps.particles) {
    const RParticleType& t = ParticleTypes[size_t(p.type)];
    p.xPrevious = p.x;
    p.yPrevious = p.y;
    p.speed = std::max(0.0, p.speed + t.speedIncrease);
    p.direction += t.directionIncrease;
    p.orientation += t.orientationIncrease;
    RVec offset{0, 0};
    // Only gravity or attractors need the vector round trip; otherwise speed and direction are
    // left exact.
    if (t.gravity != 0 || attractors) {
      RVec v = Vector(p.speed, p.direction);
      if (t.gravity != 0) {
        const RVec g = Vector(t.gravity, t.gravityDirection);
        v.x += g.x;
        v.y += g.y;
      }
      for (const RAttractor& a : ps.attractors) {
        if (!a.exists || a.force == 0 || a.distance == 0) continue;
        const double dx = a.x - p.x, dy = a.y - p.y, r = std::sqrt(dx * dx + dy * dy);
        if (r > a.distance || r == 0) continue;
        // Multiplying (dx, dy) by force / r gives a pull whose length equals force. Kind 1 scales
        // it linearly and kind 2 quadratically: force 2, distance 100, r 50 and kind 1 give a pull
        // of 1. An additive pull joins the lasting velocity; otherwise it only shifts this step's
        // position.
        double k = a.force / r;
        if (a.kind == 1) k *= (a.distance - r) / a.distance;
        if (a.kind == 2) k *= ((a.distance - r) / a.distance) * ((a.distance - r) / a.distance);
        RVec& into = a.additive ? v : offset;
        into.x += dx * k;
        into.y += dy * k;
      }
      SpeedDirection(v, p.speed, p.direction);
    }
    // The wiggles change only this step's movement, never the stored speed and direction.
    const RVec move = Vector(p.speed + t.speedWiggle * Wave(p.age, p.seed, 4, 20, 5),
                             p.direction + t.directionWiggle * Wave(p.age, p.seed, 3, 24, 6));
    p.x += move.x + offset.x;
    p.y += move.y + offset.y;
  }
}

void Deflect(RParticleSystem& ps) {
  for (const RDeflector& d : ps.deflectors) {
    if (!d.exists || !d.region.Valid()) continue;
    for (RParticle& p : ps.particles) {
      if (!d.region.Holds(p.x, p.y)) continue;
      // Kind 1 mirrors left to right: direction 30 becomes 150, and x is reflected about the
      // previous position. Otherwise the mirror is top to bottom, and 30 becomes 330. Friction is
      // taken off on every step spent inside.
      if (d.kind == 1) {
        p.direction = 180 - p.direction;
        if (p.direction < 0) p.direction += 360;
        p.x = p.xPrevious - (p.x - p.xPrevious);
      } else {
        p.direction = 360 - p.direction;
        p.y = p.yPrevious - (p.y - p.yPrevious);
      }
      p.speed = std::max(0.0, p.speed - d.friction);
    }
  }
}

void Change(RParticleSystem& ps) {
  for (const RChanger& c : ps.changers) {
    // Without a type to change into there is nothing to become.
    if (!c.exists || !c.region.Valid() || !ParticleType(c.type2)) continue;
    for (RParticle& p : ps.particles) {
      if (p.type != c.type1 || !c.region.Holds(p.x, p.y) || !InsideShape(c.region, c.shape, p.x, p.y)) continue;
      // A full new particle is drawn even for the partial kinds, which copy only some of its
      // fields. Kind 0 replaces everything, including age and lifetime; kind 1 copies the looks;
      // kind 2 copies the motion.
      const RParticle n = NewParticle(c.type2, ParticleTypes[size_t(c.type2)], p.x, p.y);
      if (c.kind == 0) {
        p = n;
      } else if (c.kind == 1) {
        p.type = n.type;
        p.orientation = n.orientation;
        p.color = n.color;
        p.alpha = n.alpha;
        p.size = n.size;
        p.frameOffset = n.frameOffset;
      } else {
        p.type = n.type;
        p.speed = n.speed;
        p.direction = n.direction;
      }
    }
  }
}

// Particles are marked first and all removed together by RemoveDead.
void Destroy(RParticleSystem& ps) {
  for (const RDestroyer& d : ps.destroyers) {
    // A line encloses nothing.
    if (!d.exists || !d.region.Valid() || d.shape < kRegionRectangle || d.shape > kRegionDiamond) continue;
    for (RParticle& p : ps.particles)
      if (d.region.Holds(p.x, p.y) && InsideShape(d.region, d.shape, p.x, p.y)) p.exists = false;
  }
  RemoveDead(ps);
}

// Runs after Destroy, so only survivors are updated; size never drops below 0.
void Looks(RParticleSystem& ps) {
  for (RParticle& p : ps.particles) {
    const RParticleType& t = ParticleTypes[size_t(p.type)];
    p.size = std::max(0.0, p.size + t.sizeIncrease);
    ApplyColor(t, p);
    ApplyAlpha(t, p);
  }
}

void Streams(RParticleSystem& ps) {
  // A burst may not add emitters, but index rather than iterate all the same.
  for (size_t i = 0; i < ps.emitters.size(); ++i) {
    const REmitter e = ps.emitters[i];
    if (e.exists && e.stream != 0) EmitterBurst(ps, e, e.streamType, e.stream);
  }
}

// ---- drawing -------------------------------------------------------------------------------

const CSprite* ParticleSprite(const RParticleType& t) {
  if (const CSprite* s = Sprites.Get(t.sprite)) return s;
  return ShapeSprite(t.shape);
}

// Consecutive particles of one picture and blend go to the renderer together.
struct RParticleBatch {
  int texture = -1;
  const CSprite* sprite = nullptr;
  bool additive = false;
  std::vector<RTextureCopy> copies;

  // copies is only filled after sprite is set, so sprite is non-null whenever there is something
  // to send.
  void Send() {
    if (!copies.empty())
      TextureDrawCopies(texture, sprite->xOrigin, sprite->yOrigin, copies.data(), int(copies.size()));
    copies.clear();
  }
};

void DrawParticle(const RParticleSystem& ps, const RParticle& p, RParticleBatch& batch) {
  const RParticleType& t = ParticleTypes[size_t(p.type)];
  const CSprite* s = ParticleSprite(t);
  if (!s || s->frames.empty()) return;
  int64_t frame = p.frameOffset;
  if (t.animate) {
    // With stretch, the frames spread over the life: 8 frames at age 20 of 40 give frame 4 plus
    // the offset. Otherwise the frame advances one per step.
    frame = t.stretch ? int64_t(std::floor(double(s->frames.size()) * p.age / p.lifetime)) + p.frameOffset
                      : int64_t(p.frameOffset) + p.age;
  }
  const int texture = SpriteFrameTexture(*s, frame);
  if (texture < 0) return;
  double angle = p.orientation;
  if (t.orientationRelative) angle += p.direction;
  if (t.orientationWiggle != 0) angle += t.orientationWiggle * Wave(p.age, p.seed, 2, 16, 4);
  double size = p.size;
  if (t.sizeWiggle != 0) size += t.sizeWiggle * Wave(p.age, p.seed, 1, 16, 4);
  // Any change of picture or blend mode ends the batch; the blend mode is switched only when it
  // differs.
  if (texture != batch.texture || s != batch.sprite || t.additive != batch.additive) {
    batch.Send();
    if (t.additive != batch.additive) DrawSetBlendMode(t.additive ? 1 : 0);
    batch.texture = texture;
    batch.sprite = s;
    batch.additive = t.additive;
  }
  // Offset by the system's position; the angle goes in radians and the size scales each axis.
  batch.copies.push_back({p.x + ps.x, p.y + ps.y, t.xScale * size, t.yScale * size, angle * kDegToRad,
                          ColorToARGB(p.color, p.alpha)});
}

}  // namespace

// ---- tables ----------------------------------------------------------------------------------

RParticleType* ParticleType(int64_t id) {
  return id >= 0 && id < int64_t(ParticleTypes.size()) && ParticleTypes[size_t(id)].exists
             ? &ParticleTypes[size_t(id)]
             : nullptr;
}

RParticleSystem* ParticleSystem(int64_t id) {
  return id >= 0 && id < int64_t(ParticleSystems.size()) && ParticleSystems[size_t(id)].exists
             ? &ParticleSystems[size_t(id)]
             : nullptr;
}

int ParticleTypeCreate() { return TakeEntry(ParticleTypes); }

// Keeps exists, so the entry stays taken while every setting returns to its default.
void ParticleTypeClear(RParticleType& t) {
  const bool exists = t.exists;
  t = RParticleType();
  t.exists = exists;
}

int ParticleSystemCreate() {
  MakeShapeSprites();
  return TakeEntry(ParticleSystems);
}

// Keeps exists and the effect tag, so the effect module still recognises the system after it is
// cleared.
void ParticleSystemClear(RParticleSystem& ps) {
  const bool exists = ps.exists;
  const int effect = ps.effect;
  ps = RParticleSystem();
  ps.exists = exists;
  ps.effect = effect;
}

void ParticleSystemClearParticles(RParticleSystem& ps) {
  ps.particles.clear();
  ps.capReported = false;
}

// Every id becomes invalid, but the shape sprite images stay; only their texture ids are dropped.
void ResetParticles() {
  ParticleTypes.clear();
  ParticleSystems.clear();
  // Texture ids belong to a device that may be gone; the images stay.
  for (CSprite& s : ShapeSprites) s.textures.clear();
}

double ParticleRandom(double min, double max, int distribution) {
  // An empty or reversed range returns min without drawing a random number.
  if (max <= min) return min;
  // Gaussian maps d in [-3, 3) onto [0, 1) with its peak in the middle. The inverse form below
  // sends d >= 0 towards the low end and negative d, shifted by 6, towards the high end, so values
  // crowd at both ends.
  if (distribution == kDistrGaussian) return min + (max - min) * (GaussianDraw() + 3) / 6;
  if (distribution == kDistrInvGaussian) {
    const double d = GaussianDraw();
    return min + (max - min) * (d >= 0 ? d : d + 6) / 6;
  }
  return min + (max - min) * RandomReal();
}

// ---- creating --------------------------------------------------------------------------------

void ParticlesCreate(RParticleSystem& ps, double x, double y, int type, int64_t number, int64_t color) {
  const RParticleType* t = ParticleType(type);
  if (!t || number <= 0) return;
  // A negative color keeps each particle's birth colour.
  number = Room(ps, number);
  for (int64_t i = 0; i < number; ++i) {
    RParticle p = NewParticle(type, *t, x, y);
    if (color >= 0) p.color = int32_t(color);
    Append(ps, p);
  }
}

void EmitterBurst(RParticleSystem& ps, const REmitter& e, int type, int64_t number) {
  const RParticleType* t = ParticleType(type);
  if (!t || number == 0) return;
  // A negative number spawns with probability, as in SpawnCount.
  number = Room(ps, SpawnCount(number));
  const RRegion& r = e.region;
  for (int64_t i = 0; i < number; ++i) {
    double fx, fy;
    for (;;) {
      fx = ParticleRandom(0, 1, e.distribution);
      fy = ParticleRandom(0, 1, e.distribution);
      // Inverse Gaussian on an area replaces one coordinate with a uniform one, so points crowd
      // near the borders rather than in the corners.
      if (e.distribution == kDistrInvGaussian && e.shape != kRegionLine) {
        if (RandomReal() >= 0.5)
          fy = RandomReal();
        else
          fx = RandomReal();
      }
      // A point outside an ellipse or diamond is drawn again, not lost.
      if (e.shape == kRegionEllipse && (fx - 0.5) * (fx - 0.5) + (fy - 0.5) * (fy - 0.5) > 0.25) continue;
      if (e.shape == kRegionDiamond && std::fabs(fx - 0.5) + std::fabs(fy - 0.5) > 0.5) continue;
      break;
    }
    // A line uses fx for both axes, so points lie on the diagonal from (xmin, ymin) to (xmax,
    // ymax).
    if (e.shape == kRegionLine) fy = fx;
    Append(ps, NewParticle(type, *t, r.xmin + fx * (r.xmax - r.xmin), r.ymin + fy * (r.ymax - r.ymin)));
  }
}

// ---- updating and drawing ----------------------------------------------------------------------

void ParticleSystemUpdate(RParticleSystem& ps) {
  // Life runs first, so particles made by Streams at the end of one update first age and move in
  // the next.
  Life(ps);
  Motion(ps);
  if (!ps.deflectors.empty()) Deflect(ps);
  if (!ps.changers.empty()) Change(ps);
  if (!ps.destroyers.empty()) Destroy(ps);
  Looks(ps);
  Streams(ps);
}

// Forces smooth texture filtering and restores the caller's setting afterwards. The static batch
// keeps the capacity of its copies vector between calls. Particles with lifetime 0 or less are not
// drawn. oldToNew draws in vector order, which puts the newest particles on top.
void ParticleSystemDraw(RParticleSystem& ps) {
  const bool interpolation = TextureInterpolation();
  TextureSetInterpolation(true);
  static RParticleBatch batch;
  const auto draw = [&](const RParticle& p) {
    if (p.lifetime > 0) DrawParticle(ps, p, batch);
  };
  if (ps.oldToNew)
    std::for_each(ps.particles.begin(), ps.particles.end(), draw);
  else
    std::for_each(ps.particles.rbegin(), ps.particles.rend(), draw);
  batch.Send();
  // Returns to normal blending if the last batch was additive.
  if (batch.additive) DrawSetBlendMode(0);
  batch = RParticleBatch{-1, nullptr, false, std::move(batch.copies)};
  TextureSetInterpolation(interpolation);
}

void UpdateAllParticleSystems() {
  // Index: an update never adds systems, but game code between steps may.
  for (size_t i = 0; i < ParticleSystems.size(); ++i)
    if (ParticleSystems[i].exists && ParticleSystems[i].automaticUpdate) ParticleSystemUpdate(ParticleSystems[i]);
}

// Returns the greatest depth strictly below `below` among automatically drawn systems, or -1e9 if
// there is none. With depths 100000, 0 and -100000 and below = 50, it returns 0.
double ParticleDepthBelow(double below) {
  double best = -1e9;
  bool found = false;
  for (const RParticleSystem& ps : ParticleSystems)
    if (ps.exists && ps.automaticDraw && ps.depth < below && (!found || ps.depth > best)) {
      best = ps.depth;
      found = true;
    }
  return found ? best : -1e9;
}

void DrawParticlesAtDepth(double depth) {
  for (size_t i = 0; i < ParticleSystems.size(); ++i) {
    RParticleSystem& ps = ParticleSystems[i];
    // The 0.01 tolerance draws systems of equal depth in the same pass.
    if (ps.exists && ps.automaticDraw && std::fabs(ps.depth - depth) < 0.01) ParticleSystemDraw(ps);
  }
}
