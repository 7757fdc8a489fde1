// Particles step by step: the values a seeded game gets, worked out from the
// rules with the same generator, and the pictures the systems draw.
#include "Gfx_Fixture.h"

#include <cmath>

#include "code/Code_Function.h"
#include "code/Function_Math.h"
#include "image/Image_Color.h"
#include "graphics/particles/Function_Particles.h"
#include "graphics/render/Graphics_Draw.h"
#include "graphics/Graphics_Hooks.h"
#include "graphics/particles/Particle_Effect.h"
#include "graphics/particles/Particle_Main.h"
#include "support/BuiltinCall.h"

namespace {

constexpr double kRed = 255, kBlue = 16711680, kLime = 65280, kWhite = 16777215;

double Call(const char* name, std::initializer_list<double> args = {}) {
  RValue a[16];
  int n = 0;
  for (double v : args) a[n++] = RValue(v);
  RValue r;
  const int index = FindBuiltin(name);
  EXPECT_GE(index, 0) << name;
  EXPECT_TRUE(BuiltinIsBuilt(index)) << name;
  CallBuiltin(index, nullptr, nullptr, n, a, r);
  return r.real;
}

class ParticleTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    static bool registered = false;
    if (!registered) RegisterParticleFunctions();
    registered = true;
    ResetParticles();
    ResetEffects();
    GraphicsHooks.effectRoom = nullptr;
    DrawResetState();
    ClearLastError();
  }
  void TearDown() override { DrawResetState(); }

  static std::vector<RParticle>& Particles(double ps) { return ParticleSystems[size_t(ps)].particles; }
  static void Update(double ps, int times = 1) {
    for (int i = 0; i < times; ++i) Call("part_system_update", {ps});
  }
  static double Lerp(double a, double b, double u) { return a + (b - a) * u; }
};

// ---- creating and moving -------------------------------------------------------------------

TEST_F(ParticleTest, ASeededParticleGetsItsDrawsInOrderAndMovesByTheRules) {
  const double ps = Call("part_system_create"), t = Call("part_type_create");
  Call("part_type_speed", {t, 2, 4, 0.5, 0});
  Call("part_type_direction", {t, 0, 90, 1, 0});
  Call("part_type_orientation", {t, 10, 20, 0, 0, 0});
  Call("part_type_life", {t, 10, 20});
  Call("part_type_color2", {t, kRed, kBlue});
  Call("part_type_size", {t, 0.5, 1.5, -0.1, 0});
  Call("part_type_alpha2", {t, 1, 0});
  Call("part_type_sprite", {t, -1, 1, 0, 1});  // random frame: one draw more

  // The draws, in order: speed, direction, orientation, life, colour (none
  // for a fixed first colour), size, frame, seed.
  RandomState = 777;
  const double speed = Lerp(2, 4, RandomReal()), dir = Lerp(0, 90, RandomReal());
  const double orient = Lerp(10, 20, RandomReal());
  const auto life = int32_t(RoundToInt64(Lerp(10, 20, RandomReal())));
  const double size = Lerp(0.5, 1.5, RandomReal());
  const int32_t frame = RandomInt(10000), seed = RandomInt(100000);
  const uint32_t after = RandomState;

  RandomState = 777;
  Call("part_particles_create", {ps, 100, 50, t, 1});
  EXPECT_EQ(RandomState, after);
  ASSERT_EQ(Particles(ps).size(), 1u);
  const RParticle& p = Particles(ps)[0];
  EXPECT_DOUBLE_EQ(p.speed, speed);
  EXPECT_DOUBLE_EQ(p.direction, dir);
  EXPECT_DOUBLE_EQ(p.orientation, orient);
  EXPECT_EQ(p.lifetime, life);
  EXPECT_EQ(p.color, int32_t(kRed));
  EXPECT_DOUBLE_EQ(p.size, size);
  EXPECT_EQ(p.frameOffset, frame);
  EXPECT_EQ(p.seed, seed);

  // Three updates: speed and direction grow, then the particle moves along them.
  double x = 100, y = 50, s = speed, d = dir;
  for (int step = 1; step <= 3; ++step) {
    Update(ps);
    s += 0.5;
    d += 1;
    x += s * std::cos(d * M_PI / 180);
    y -= s * std::sin(d * M_PI / 180);
    const RParticle& q = Particles(ps)[0];
    EXPECT_NEAR(q.x, x, 1e-9) << step;
    EXPECT_NEAR(q.y, y, 1e-9) << step;
    EXPECT_EQ(q.age, step);
    EXPECT_NEAR(q.size, size - 0.1 * step, 1e-12);
    EXPECT_EQ(q.color, MergeColor(int64_t(kRed), int64_t(kBlue), double(step) / life));
    EXPECT_NEAR(q.alpha, 1 - 2.0 * step / life * 0.5, 1e-12);
  }
  EXPECT_EQ(RandomState, after);  // updating draws nothing for this type
}

TEST_F(ParticleTest, LifeDeathAndStepParticles) {
  const double ps = Call("part_system_create");
  const double child = Call("part_type_create"), once = Call("part_type_create"), never = Call("part_type_create");
  Call("part_type_life", {child, 50, 50});
  Call("part_type_life", {once, 1, 1});
  Call("part_type_life", {never, 0, 0});
  Call("part_type_death", {never, 2, child});
  Call("part_particles_create", {ps, 0, 0, once, 3});
  Call("part_particles_create", {ps, 5, 5, never, 1});
  Update(ps);
  // Both die in their first update; the one that never lived still leaves its two children.
  ASSERT_EQ(Particles(ps).size(), 2u);
  for (const RParticle& p : Particles(ps)) {
    EXPECT_EQ(p.type, int32_t(child));
    EXPECT_EQ(p.x, 5);
  }

  // Death number -3: one death particle for about a third of the dying; a
  // dying particle makes no step particles in its last step.
  const double parent = Call("part_type_create");
  Call("part_type_life", {parent, 2, 2});
  Call("part_type_death", {parent, -3, child});
  Call("part_type_step", {parent, 1, never});
  Call("part_particles_clear", {ps});
  RandomState = 5;
  Call("part_particles_create", {ps, 0, 0, parent, 3000});
  Update(ps);  // age 1: every parent makes one step particle (which dies at once next time)
  EXPECT_EQ(Particles(ps).size(), 6000u);
  Update(ps);  // age 2: the parents die, the step particles die, some children are born
  size_t children = 0;
  for (const RParticle& p : Particles(ps)) children += p.type == int32_t(child);
  // Two from each step particle dying, plus one from about a third of the parents.
  EXPECT_NEAR(double(children) - 6000, 1000, 120);
  EXPECT_EQ(Particles(ps).size(), children);
}

TEST_F(ParticleTest, AlphaAndColourFollowTheLife) {
  const double ps = Call("part_system_create"), t = Call("part_type_create");
  Call("part_type_life", {t, 40, 40});
  Call("part_type_alpha2", {t, 1, 0});
  Call("part_type_color3", {t, kRed, kLime, kBlue});
  Call("part_particles_create", {ps, 0, 0, t, 1});
  Update(ps, 10);  // a quarter of the life: halfway from colour 1 to colour 2
  EXPECT_EQ(Particles(ps)[0].color, MergeColor(int64_t(kRed), int64_t(kLime), 0.5));
  EXPECT_DOUBLE_EQ(Particles(ps)[0].alpha, 0.75);
  Update(ps, 10);  // half: colour 2, alpha 0.5
  EXPECT_EQ(Particles(ps)[0].color, int32_t(kLime));
  EXPECT_DOUBLE_EQ(Particles(ps)[0].alpha, 0.5);
  Update(ps, 19);
  EXPECT_NEAR(Particles(ps)[0].alpha, 0.025, 1e-12);

  // A colour given at creation stays with a fixed-colour kind.
  Call("part_type_color1", {t, kWhite});
  Call("part_particles_create_color", {ps, 0, 0, t, kBlue, 1});
  Update(ps, 3);
  EXPECT_EQ(Particles(ps).back().color, int32_t(kBlue));
}

// ---- emitters and the other elements ---------------------------------------------------------

TEST_F(ParticleTest, EmittersSpreadOverTheirShape) {
  const double ps = Call("part_system_create"), t = Call("part_type_create");
  const double em = Call("part_emitter_create", {ps});
  struct Case {
    int shape, distribution;
  };
  for (const Case c : {Case{1, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{0, 2}}) {
    Call("part_particles_clear", {ps});
    Call("part_emitter_region", {ps, em, 100, 300, 50, 150, double(c.shape), double(c.distribution)});
    Call("part_emitter_burst", {ps, em, t, 400});
    ASSERT_EQ(Particles(ps).size(), 400u) << c.shape;  // a rejected point is drawn again, not lost
    int middle = 0;
    for (const RParticle& p : Particles(ps)) {
      const double u = (p.x - 200) / 100, v = (p.y - 100) / 50;
      ASSERT_TRUE(p.x >= 100 && p.x <= 300 && p.y >= 50 && p.y <= 150);
      if (c.shape == 1) {
        ASSERT_LE(u * u + v * v, 1 + 1e-9);
      } else if (c.shape == 2) {
        ASSERT_LE(std::fabs(u) + std::fabs(v), 1 + 1e-9);
      } else if (c.shape == 3) {
        ASSERT_NEAR(v, u, 1e-9);  // the diagonal from top left to bottom right
      }
      middle += std::fabs(u) < 0.5;
    }
    // A linear spread puts about half the points in the middle half, a
    // gaussian more, an inverse gaussian fewer.
    if (c.distribution == 1) {
      EXPECT_GT(middle, 240);
    } else if (c.distribution == 2 && c.shape == 0) {
      EXPECT_LT(middle, 160);
    }
  }
  // A stream emits at every update; a negative count now and then.
  Call("part_type_life", {t, 1000, 1000});
  Call("part_particles_clear", {ps});
  Call("part_emitter_stream", {ps, em, t, 7});
  Update(ps, 3);
  EXPECT_EQ(Particles(ps).size(), 21u);
  Call("part_emitter_stream", {ps, em, t, -4});
  Call("part_particles_clear", {ps});
  Update(ps, 400);
  EXPECT_GT(Particles(ps).size(), 60u);
  EXPECT_LT(Particles(ps).size(), 140u);
}

TEST_F(ParticleTest, AttractorsDeflectorsChangersAndDestroyersAct) {
  const double ps = Call("part_system_create"), t = Call("part_type_create"), other = Call("part_type_create");
  // Force 2 over 100 pixels, linear: strength 1 at 50 pixels; nothing at the
  // attractor itself or beyond its distance.
  const double a = Call("part_attractor_create", {ps});
  Call("part_attractor_position", {ps, a, 100, 100});
  Call("part_attractor_force", {ps, a, 2, 100, 1, 1});
  Call("part_particles_create", {ps, 50, 100, t, 1});
  Call("part_particles_create", {ps, 100, 100, t, 1});
  Call("part_particles_create", {ps, 100, 250, t, 1});
  Update(ps);
  EXPECT_NEAR(Particles(ps)[0].x, 51, 1e-9);
  EXPECT_NEAR(Particles(ps)[0].speed, 1, 1e-9);
  EXPECT_EQ(Particles(ps)[1].x, 100);
  EXPECT_EQ(Particles(ps)[2].y, 250);
  Call("part_attractor_destroy_all", {ps});

  // Deflectors turn direction 30 into 150 (horizontal) or 330 (vertical).
  for (const auto& [kind, want] : {std::pair{1.0, 150.0}, std::pair{0.0, 330.0}}) {
    Call("part_particles_clear", {ps});
    Call("part_type_speed", {t, 4, 4, 0, 0});
    Call("part_type_direction", {t, 30, 30, 0, 0});
    const double d = Call("part_deflector_create", {ps});
    Call("part_deflector_region", {ps, d, 0, 400, 0, 400});
    Call("part_deflector_kind", {ps, d, kind});
    Call("part_deflector_friction", {ps, d, 1});
    Call("part_particles_create", {ps, 200, 200, t, 1});
    Update(ps);
    EXPECT_NEAR(Particles(ps)[0].direction, want, 1e-9) << kind;
    EXPECT_NEAR(Particles(ps)[0].speed, 3, 1e-9) << kind;
    Call("part_deflector_destroy", {ps, d});
  }

  // A motion changer takes the new type's speed and direction and keeps age, size and colour.
  Call("part_particles_clear", {ps});
  Call("part_type_speed", {t, 0, 0, 0, 0});
  Call("part_type_color1", {t, kRed});
  Call("part_type_size", {t, 2, 2, 0, 0});
  Call("part_type_speed", {other, 3, 3, 0, 0});
  Call("part_type_direction", {other, 90, 90, 0, 0});
  Call("part_particles_create", {ps, 10, 10, t, 1});
  Update(ps, 2);
  const double c = Call("part_changer_create", {ps});
  Call("part_changer_region", {ps, c, 0, 20, 0, 20, 0});
  Call("part_changer_types", {ps, c, t, other});
  Call("part_changer_kind", {ps, c, 2});
  Update(ps);
  const RParticle& p = Particles(ps)[0];
  EXPECT_EQ(p.type, int32_t(other));
  EXPECT_EQ(p.speed, 3);
  EXPECT_EQ(p.direction, 90);
  EXPECT_EQ(p.age, 3);
  EXPECT_EQ(p.size, 2);
  EXPECT_EQ(p.color, int32_t(kRed));
  Call("part_changer_destroy_all", {ps});

  // An elliptic destroyer takes the middle, not the corners of its box.
  Call("part_particles_clear", {ps});
  Call("part_type_speed", {t, 0, 0, 0, 0});
  const double k = Call("part_destroyer_create", {ps});
  Call("part_destroyer_region", {ps, k, 0, 100, 0, 100, 1});
  Call("part_particles_create", {ps, 50, 50, t, 1});
  Call("part_particles_create", {ps, 2, 2, t, 1});
  Call("part_particles_create", {ps, 98, 97, t, 1});
  Update(ps);
  ASSERT_EQ(Particles(ps).size(), 2u);
  EXPECT_EQ(Particles(ps)[0].x, 2);
  // A line destroyer encloses nothing.
  Call("part_destroyer_region", {ps, k, 0, 100, 0, 100, 3});
  Update(ps);
  EXPECT_EQ(Particles(ps).size(), 2u);
}

TEST_F(ParticleTest, MissingIdsAreIgnoredAndHugeCountsAreCapped) {
  const double ps = Call("part_system_create"), t = Call("part_type_create");
  // Every function with ids that do not exist: no effect, no error, 0 or -1.
  for (const char* fn :
       {"part_type_destroy", "part_type_shape", "part_type_size", "part_type_color_rgb", "part_system_update",
        "part_system_drawit", "part_particles_create", "part_emitter_burst", "part_emitter_region",
        "part_changer_types", "part_attractor_force", "part_deflector_kind", "part_destroyer_clear"})
    for (double id : {-1.0, 99.0, 1e12})
      EXPECT_EQ(Call(fn, {id, id, 1, 1, 1, 1, 1, 1}), 0) << fn << " " << id;
  EXPECT_EQ(Call("part_particles_count", {42}), 0);
  EXPECT_EQ(Call("part_emitter_create", {42}), -1);
  EXPECT_EQ(Call("part_emitter_exists", {ps, 0}), 0);
  EXPECT_EQ(Call("part_type_exists", {t + 1}), 0);
  EXPECT_EQ(LastErrorMessage(), "");
  // A burst into a missing type or an emitter destroyed makes nothing.
  const double em = Call("part_emitter_create", {ps});
  Call("part_emitter_destroy", {ps, em});
  Call("part_emitter_burst", {ps, em, t, 10});
  EXPECT_EQ(Call("part_particles_count", {ps}), 0);

  Call("part_particles_create", {ps, 0, 0, t, 1e9});
  EXPECT_EQ(Call("part_particles_count", {ps}), double(kMaxParticlesPerSystem));
  EXPECT_NE(LastErrorMessage().find("at most 1000000"), std::string::npos);
}

TEST_F(ParticleTest, DestroyedTypesLeaveTheirParticlesWithTheDefaults) {
  const double ps = Call("part_system_create"), t = Call("part_type_create"), child = Call("part_type_create");
  Call("part_type_life", {t, 5, 5});
  Call("part_type_speed", {t, 3, 3, 0, 0});
  Call("part_type_step", {t, 1, child});
  Call("part_particles_create", {ps, 0, 0, t, 1});
  Call("part_type_destroy", {t});
  EXPECT_EQ(Call("part_type_exists", {t}), 0);
  Update(ps, 2);
  // Still moving at its own speed, with no step particles from the entry's defaults.
  ASSERT_EQ(Particles(ps).size(), 1u);
  EXPECT_EQ(Particles(ps)[0].x, 6);
  EXPECT_EQ(Call("part_type_create"), t);  // the freed entry is taken first
}

// ---- drawing ---------------------------------------------------------------------------------

TEST_F(ParticleTest, SystemsDrawShapesInTheirOrderColourAndPlace) {
  const double ps = Call("part_system_create"), t = Call("part_type_create");
  Call("part_type_shape", {t, 2});  // square: the whole 64 x 64 picture
  Call("part_type_size", {t, 0.25, 0.25, 0, 0});
  Call("part_particles_create_color", {ps, 40, 40, t, kRed, 1});
  Call("part_particles_create_color", {ps, 44, 40, t, kBlue, 1});
  Call("part_system_drawit", {ps});
  // 16 x 16 squares about their centres; the newer one on top where they overlap.
  EXPECT_EQ(Pixel(33, 40), 0xFFFF0000u);
  EXPECT_EQ(Pixel(42, 40), 0xFF0000FFu);
  EXPECT_EQ(Pixel(60, 40), 0xFF000000u);
  Call("part_system_draw_order", {ps, 0});
  Call("part_system_position", {ps, 0, 50});
  Call("part_system_drawit", {ps});
  EXPECT_EQ(Pixel(42, 90), 0xFFFF0000u);

  // Additive particles add up, and the blend mode is normal again afterwards.
  Graphics::Clear(true, false, 0xFF000000);
  Call("part_type_blend", {t, 1});
  Call("part_particles_clear", {ps});
  Call("part_system_position", {ps, 0, 0});
  Call("part_particles_create_color", {ps, 40, 40, t, 100, 2});
  Call("part_system_drawit", {ps});
  EXPECT_EQ(Pixel(40, 40), 0xFFC80000u);
  EXPECT_EQ(Graphics::DestinationBlend(), Graphics::kBlendInvSrcAlpha);

  // A sprite set and then a shape: the shape is drawn.
  Call("part_type_sprite", {t, 0, 0, 0, 0});
  Call("part_type_shape", {t, 1});
  EXPECT_EQ(ParticleTypes[size_t(t)].sprite, -1);
}

TEST_F(ParticleTest, AutomaticSystemsAnswerTheDepthQueries) {
  const double a = Call("part_system_create"), b = Call("part_system_create"), c = Call("part_system_create");
  Call("part_system_depth", {a, 10});
  Call("part_system_depth", {b, -5});
  Call("part_system_depth", {c, 50});
  Call("part_system_automatic_draw", {c, 0});
  EXPECT_EQ(ParticleDepthBelow(1e300), 10);
  EXPECT_EQ(ParticleDepthBelow(10), -5);
  EXPECT_EQ(ParticleDepthBelow(-5), -1e9);
  Call("part_system_destroy", {a});
  EXPECT_EQ(ParticleDepthBelow(1e300), -5);
  // A cleared system goes back to depth 0 with automatic drawing.
  Call("part_system_clear", {c});
  EXPECT_EQ(ParticleDepthBelow(1e300), 0);
}

// ---- ready-made effects ------------------------------------------------------------------------

TEST_F(ParticleTest, EffectsUseTheirSizesAndTheSpeedFactor) {
  struct Case {
    int speed, fps;
    double e;
  };
  for (const Case c : {Case{30, 60, 1}, Case{60, 25, 1}, Case{60, 60, 0.5}, Case{60, 40, 0.75}, Case{120, 0, 1}})
    EXPECT_DOUBLE_EQ(EffectSpeedFactor(c.speed, c.fps), c.e) << c.speed << " " << c.fps;

  // The medium explosion (size 1 and 5 alike): 20 fragments of the colour
  // living 12 to 17 steps and one black puff of 17.
  for (double size : {1.0, 5.0}) {
    Call("effect_create_above", {0, 64, 64, size, kRed});
    const RParticleSystem* above = nullptr;
    for (const RParticleSystem& s : ParticleSystems)
      if (s.exists && s.depth == -100000) above = &s;
    ASSERT_NE(above, nullptr);
    ASSERT_EQ(above->particles.size(), 21u) << size;
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(above->particles[size_t(i)].color, int32_t(kRed));
      EXPECT_GE(above->particles[size_t(i)].lifetime, 12);
      EXPECT_LE(above->particles[size_t(i)].lifetime, 17);
    }
    EXPECT_EQ(above->particles[20].color, 0);
    EXPECT_EQ(above->particles[20].lifetime, 17);
    Call("effect_clear");
  }
  // Both systems stay through a clear; a room at 60 steps shown at 60 doubles the lives.
  const size_t systems = ParticleSystems.size();
  GraphicsHooks.effectRoom = [] { return REffectRoom{640, 480, 60, 60}; };
  Call("effect_create_below", {0, 64, 64, 0, kRed});
  EXPECT_EQ(ParticleSystems.size(), systems);
  const RParticleSystem& below = ParticleSystems[0];
  EXPECT_EQ(below.depth, 100000);
  ASSERT_EQ(below.particles.size(), 21u);
  EXPECT_GE(below.particles[0].lifetime, 20);
  EXPECT_LE(below.particles[0].lifetime, 30);
  EXPECT_EQ(below.particles[20].lifetime, 30);
  // Rain starts above the room across 120 % of its width, whatever x and y say.
  Call("effect_clear");
  Call("effect_create_below", {10, -500, -500, 2, kBlue});
  ASSERT_EQ(below.particles.size(), 9u);
  for (const RParticle& p : below.particles) {
    EXPECT_TRUE(p.x >= 0 && p.x < 1.2 * 640 && p.y >= -30 && p.y < -10) << p.x << " " << p.y;
    EXPECT_EQ(p.lifetime, 192);  // 480 x 0.2 / 0.5
  }
  // A kind outside 0..11 makes nothing.
  Call("effect_create_below", {12, 0, 0, 1, kRed});
  EXPECT_EQ(below.particles.size(), 9u);
}

TEST_F(ParticleTest, EffectsSurviveTheGameDestroyingTheirSystemsAndTypes) {
  Call("effect_create_above", {6, 10, 10, 1, kRed});
  // The game destroys every system and type it can reach, then makes its own in their places.
  for (double id = 0; id < 40; ++id) {
    Call("part_system_destroy", {id});
    Call("part_type_destroy", {id});
  }
  const double mine = Call("part_system_create"), myType = Call("part_type_create");
  Call("part_type_life", {myType, 7, 7});
  Call("effect_create_above", {6, 10, 10, 1, kRed});
  EXPECT_EQ(Call("part_particles_count", {mine}), 0);
  EXPECT_EQ(ParticleTypes[size_t(myType)].lifeMin, 7);
  double above = -1;
  for (size_t i = 0; i < ParticleSystems.size(); ++i)
    if (ParticleSystems[i].exists && ParticleSystems[i].depth == -100000) above = double(i);
  ASSERT_GE(above, 0);
  EXPECT_EQ(Call("part_particles_count", {above}), 1);
}

}  // namespace
