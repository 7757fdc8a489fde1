// The animation library as a game sees it: loaded with dlopen, called
// through plain function pointers with doubles and C strings.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

// The library under test; the sanitized test program names its own copy.
#ifndef ANIMKIT_LIBRARY
#define ANIMKIT_LIBRARY LUDORA_BIN_DIR "/animkit.so"
#endif

namespace {

using F0 = double (*)();
using F1 = double (*)(double);
using F2 = double (*)(double, double);
using F4 = double (*)(double, double, double, double);
using F5 = double (*)(double, double, double, double, double);
using F7 = double (*)(double, double, double, double, double, double, double);
using F8 = double (*)(double, double, double, double, double, double, double, double);
using FLoad2 = double (*)(double, const char*, double, double);
using FAdd2 = double (*)(double, const char*, const char*, const char*);
using FText = const char* (*)(double, double);

// NaN and the infinities go in as set, animation, frame, branch and entry arguments, so each
// export is seen rejecting them rather than converting them to integers.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One pointer per export, typed by its argument list; missing counts the names dlsym could not
// resolve.
struct Api {
  void* lib = nullptr;
  F0 Test, InitSystem, NewSet, SetNumber, FreeSystem;
  F1 SetClear, NewAnimation, LoadAnimation, AnimationNumber, AnimationGet;
  FLoad2 LoadAnimation2;
  F2 AnimationClear, DeleteAnimation, AnimationAssingName, NewFrame, FrameNumber;
  F8 FrameSetBranch;
  F5 FrameSetX, FrameSetY, FrameSetAngle, FrameSetPosition;
  F4 FrameGetX, FrameGetY, FrameGetAngle, FrameGetPosition;
  F0 PBuffer_Init, PBuffer_Clean;
  F1 PBuffer_CleanOne;
  F7 PBuffer_Add;
  FAdd2 PBuffer_Add2;
  F2 PBuffer_X, PBuffer_Y, PBuffer_Facing, PBuffer_Sprite, PBuffer_HS, PBuffer_VS;
  FText PBuffer_State, PBuffer_Attack, PBuffer_Keys;
  int missing = 0;

  template <class F>
  void Load(F& f, const char* name) {
    // A failed lookup is a non-fatal failure, so one run reports every missing export instead of
    // stopping at the first.
    f = reinterpret_cast<F>(dlsym(lib, name));
    if (f == nullptr) {
      ++missing;
      ADD_FAILURE() << "missing export " << name;
    }
  }

  bool Open() {
    // RTLD_NOW resolves all of the library's symbols at load, so an incomplete library fails here
    // rather than at its first call.
    lib = dlopen(ANIMKIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      ADD_FAILURE() << dlerror();
      return false;
    }
// The member's own name is the symbol looked up, so each member must be spelled exactly as the
// export, AnimationAssingName included.
#define LOAD(name) Load(name, #name)
    LOAD(Test); LOAD(InitSystem); LOAD(NewSet); LOAD(SetNumber); LOAD(FreeSystem);
    LOAD(SetClear); LOAD(NewAnimation); LOAD(LoadAnimation); LOAD(AnimationNumber);
    LOAD(AnimationGet); LOAD(LoadAnimation2); LOAD(AnimationClear); LOAD(DeleteAnimation);
    LOAD(AnimationAssingName); LOAD(NewFrame); LOAD(FrameNumber); LOAD(FrameSetBranch);
    LOAD(FrameSetX); LOAD(FrameSetY); LOAD(FrameSetAngle); LOAD(FrameSetPosition);
    LOAD(FrameGetX); LOAD(FrameGetY); LOAD(FrameGetAngle); LOAD(FrameGetPosition);
    LOAD(PBuffer_Init); LOAD(PBuffer_Clean); LOAD(PBuffer_CleanOne); LOAD(PBuffer_Add);
    LOAD(PBuffer_Add2); LOAD(PBuffer_X); LOAD(PBuffer_Y); LOAD(PBuffer_Facing);
    LOAD(PBuffer_Sprite); LOAD(PBuffer_HS); LOAD(PBuffer_VS); LOAD(PBuffer_State);
    LOAD(PBuffer_Attack); LOAD(PBuffer_Keys);
#undef LOAD
    // Open succeeds only when every pointer was resolved; SetUp's ASSERT then stops the test
    // before any null pointer is called.
    return missing == 0;
  }
};

// Every test starts from a freshly loaded library, so the tables are zero.
class Animkit : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(a.Open()); }
  void TearDown() override {
    if (a.lib) dlclose(a.lib);
  }
  // n sets in use, each cleared.
  void Sets(int n) {
    a.InitSystem();
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(a.NewSet(), 0);
      a.SetClear(i);
    }
  }
  Api a;
};

TEST_F(Animkit, TrivialExports) {
  EXPECT_EQ(a.Test(), 42);
  EXPECT_EQ(a.InitSystem(), 1);
  EXPECT_EQ(a.AnimationAssingName(3, 4), 0);
  EXPECT_EQ(a.AnimationGet(7), -1);
  EXPECT_EQ(a.FreeSystem(), 0);
  EXPECT_EQ(a.PBuffer_Init(), 0);
  EXPECT_EQ(a.PBuffer_Clean(), 1);
}

// The 49th NewSet returns 1 to report failure, and the count stays at its capacity of 48 until
// FreeSystem brings it back to 0.
TEST_F(Animkit, FortyEightSetsThenFull) {
  EXPECT_EQ(a.InitSystem(), 1);
  for (int i = 0; i < 48; ++i) ASSERT_EQ(a.NewSet(), 0) << i;
  EXPECT_EQ(a.NewSet(), 1);
  EXPECT_EQ(a.SetNumber(), 48);
  EXPECT_EQ(a.FreeSystem(), 0);
  EXPECT_EQ(a.SetNumber(), 0);
}

// Without any set in use, set 0 is invalid: NewAnimation reports failure with 1 and
// AnimationNumber with -1.
TEST_F(Animkit, NewAnimationWithoutSetReturnsOne) {
  a.InitSystem();
  EXPECT_EQ(a.NewAnimation(0), 1);
  EXPECT_EQ(a.AnimationNumber(0), -1);
}

// The functions that test the set as a real number, with 2 sets in use.
TEST_F(Animkit, SetTestedAsReal) {
  // These functions compare the real value against the sets in use: 1.99 passes as set 1, while
  // -0.5 is refused even though it would truncate to 0.
  Sets(2);
  struct Case {
    double set;
    bool valid;
  } cases[] = {{0, true}, {0.5, true}, {1.99, true}, {-0.5, false}, {-1, false}, {2, false},
               {kNaN, false}, {kInf, false}, {-kInf, false}, {1e300, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    // Set 0 is cleared at the end of every case.
    EXPECT_EQ(a.AnimationNumber(c.set), c.valid ? 0 : -1);
    // On a valid set, NewAnimation returns the new index 0, and both loaders return 0 for success,
    // so three animations are counted next.
    EXPECT_EQ(a.NewAnimation(c.set), c.valid ? 0 : 1);
    EXPECT_EQ(a.LoadAnimation(c.set), c.valid ? 0 : 1);
    EXPECT_EQ(a.LoadAnimation2(c.set, "x", 1, 2), c.valid ? 0 : 1);
    EXPECT_EQ(a.AnimationNumber(c.set), c.valid ? 3 : -1);
    EXPECT_EQ(a.AnimationClear(c.set, 0), c.valid ? 0 : 1);
    EXPECT_EQ(a.SetClear(c.set), c.valid ? 0 : 1);
    EXPECT_EQ(a.AnimationNumber(c.set), c.valid ? 0 : -1);
  }
}

// After two loads, an animation is valid when 0 <= anim < 2 as a real: -0.5 and 2 return 1, while
// 1.5 clears animation 1 and 0 clears animation 0, leaving both with no frames but the count still
// 2.
TEST_F(Animkit, AnimationClearTestsAnimationAsReal) {
  Sets(1);
  a.LoadAnimation(0);
  a.LoadAnimation(0);
  struct Case {
    double anim;
    double result;
  } cases[] = {{-0.5, 1}, {2, 1}, {kNaN, 1}, {1e30, 1}, {1.5, 0}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(a.AnimationClear(0, c.anim), c.result) << c.anim;
  EXPECT_EQ(a.FrameNumber(0, 0), 0);
  EXPECT_EQ(a.FrameNumber(0, 1), 0);
  EXPECT_EQ(a.AnimationNumber(0), 2);
}

// Getter error codes: set 0 has animation 0 without frames and animation 1
// with two frames; three sets are in use.
TEST_F(Animkit, GetterErrorCodes) {
  Sets(3);
  ASSERT_EQ(a.NewAnimation(0), 0);
  ASSERT_EQ(a.NewAnimation(0), 1);
  ASSERT_EQ(a.NewFrame(0, 1), 0);
  ASSERT_EQ(a.NewFrame(0, 1), 1);
  // The arguments are set, animation, frame, branch, then x, y, angle and position, written here
  // to branch 2 of frame 1.
  a.FrameSetBranch(0, 1, 1, 2, 11, 22, 33, 44);
  // The codes are checked in order: -602 for the set (e.g. set 3 of 3 in use, whatever the rest),
  // -601 for the animation (set 2 is in use but empty), -600 for the frame or branch (frame 2 of
  // 2, branch 6). Here indices truncate when above -1, so {-0.9, 1.9, 1.5, 2.7} reads set 0,
  // animation 1, frame 1, branch 2 and gives 11; an unwritten branch reads 0.
  struct Case {
    double set, anim, frame, branch, x;
  } cases[] = {
      {0, 0, 0, 0, -600},     {5, 0, 0, 0, -602},      {3, 9, 9, 9, -602},
      {-1, 0, 0, 0, -602},    {kNaN, 1, 1, 2, -602},   {0, 2, 0, 0, -601},
      {0, -1, 0, 0, -601},    {2, 0, 0, 0, -601},      {0, 1, 2, 0, -600},
      {0, 1, -1, 0, -600},    {0, 1, 1e300, 0, -600},  {0, 1, 1, 2, 11},
      {-0.9, 1.9, 1.5, 2.7, 11}, {0, 1, 1, 6, -600},   {0, 1, 1, -1, -600},
      {0, 1, 1, kNaN, -600},  {0, 1, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.set << "," << c.anim << "," << c.frame << "," << c.branch);
    EXPECT_EQ(a.FrameGetX(c.set, c.anim, c.frame, c.branch), c.x);
    // Every error code is below -599 and no valid x in these cases is, so only error rows also
    // check the other three getters, whose valid values differ from x.
    double code = c.x < -599 ? c.x : 0;
    if (code != 0) {
      EXPECT_EQ(a.FrameGetY(c.set, c.anim, c.frame, c.branch), code);
      EXPECT_EQ(a.FrameGetAngle(c.set, c.anim, c.frame, c.branch), code);
      EXPECT_EQ(a.FrameGetPosition(c.set, c.anim, c.frame, c.branch), code);
    }
  }
  EXPECT_EQ(a.FrameGetY(0, 1, 1, 2), 22);
  EXPECT_EQ(a.FrameGetAngle(0, 1, 1, 2), 33);
  EXPECT_EQ(a.FrameGetPosition(0, 1, 1, 2), 44);
}

// x, y and angle are stored as 16-bit integers, truncated toward zero and saturated: 1000.9 gives
// 1000, -3.7 gives -3, 1e9 gives 32767, infinity 32767 and NaN 0.
TEST_F(Animkit, ValueConversions) {
  Sets(1);
  a.NewAnimation(0);
  a.NewFrame(0, 0);
  struct Case {
    double in, stored;
  } xs[] = {{1000.9, 1000}, {-3.7, -3}, {32767, 32767}, {-32768, -32768}, {1e9, 32767},
            {-1e9, -32768}, {kNaN, 0}, {kInf, 32767}, {0.99, 0}};
  for (const Case& c : xs) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(a.FrameSetX(0, 0, 0, 1, c.in), 0);
    EXPECT_EQ(a.FrameSetY(0, 0, 0, 1, c.in), 0);
    EXPECT_EQ(a.FrameSetAngle(0, 0, 0, 1, c.in), 0);
    EXPECT_EQ(a.FrameGetX(0, 0, 0, 1), c.stored);
    EXPECT_EQ(a.FrameGetY(0, 0, 0, 1), c.stored);
    EXPECT_EQ(a.FrameGetAngle(0, 0, 0, 1), c.stored);
  }
  // Position keeps the low 8 bits as a signed value after truncation: 200 gives 200 - 256 = -56,
  // 128 gives -128, 255 gives -1, 256 gives 0, -129 gives 127 and -1.9 first becomes -1.
  Case positions[] = {{200, -56}, {127, 127}, {128, -128}, {255, -1}, {256, 0},
                      {-129, 127}, {-1.9, -1}, {kNaN, 0}};
  for (const Case& c : positions) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(a.FrameSetPosition(0, 0, 0, 5, c.in), 0);
    EXPECT_EQ(a.FrameGetPosition(0, 0, 0, 5), c.stored);
    // FrameSetBranch's last argument goes through the same position conversion as
    // FrameSetPosition.
    EXPECT_EQ(a.FrameSetBranch(0, 0, 0, 4, 1, 2, 3, c.in), 0);
    EXPECT_EQ(a.FrameGetPosition(0, 0, 0, 4), c.stored);
  }
  // Neighbouring branches are untouched by single-branch writes.
  EXPECT_EQ(a.FrameGetX(0, 0, 0, 0), 0);
  EXPECT_EQ(a.FrameGetX(0, 0, 0, 2), 0);
  // Branch 4 holds the x argument 1 from the FrameSetBranch calls in the loop above.
  EXPECT_EQ(a.FrameGetX(0, 0, 0, 4), 1);
}

// Frame data survives clears and reappears when LoadAnimation reuses the
// slot; NewFrame zeroes only the frame it creates.
TEST_F(Animkit, FrameDataOutlivesClears) {
  Sets(1);
  ASSERT_EQ(a.NewAnimation(0), 0);
  for (int f = 0; f < 3; ++f) ASSERT_EQ(a.NewFrame(0, 0), f);
  a.FrameSetBranch(0, 0, 0, 0, 5, 6, 7, 8);
  a.FrameSetBranch(0, 0, 1, 3, -5, -6, -7, -8);
  // Beyond the frame count but inside the table: stored, not counted.
  EXPECT_EQ(a.FrameSetX(0, 0, 40, 0, 99), 0);
  EXPECT_EQ(a.FrameNumber(0, 0), 3);

  // DeleteAnimation zeroes the animation's frame count but leaves the animation count at 1, so
  // frame 0 now lies past the count and reads -600.
  EXPECT_EQ(a.DeleteAnimation(0, 0), 0);
  EXPECT_EQ(a.FrameNumber(0, 0), 0);
  EXPECT_EQ(a.AnimationNumber(0), 1);
  EXPECT_EQ(a.FrameGetX(0, 0, 0, 0), -600);

  // SetClear resets only the animation count; LoadAnimation then takes slot 0 again with a count
  // of 32 frames, so the values written before the clears read back (5 at frame 0, -8 at frame 1
  // branch 3), while frame 31, never written, reads 0.
  EXPECT_EQ(a.SetClear(0), 0);
  EXPECT_EQ(a.AnimationNumber(0), 0);
  EXPECT_EQ(a.LoadAnimation(0), 0);
  EXPECT_EQ(a.AnimationNumber(0), 1);
  EXPECT_EQ(a.FrameNumber(0, 0), 32);
  EXPECT_EQ(a.FrameGetX(0, 0, 0, 0), 5);
  EXPECT_EQ(a.FrameGetPosition(0, 0, 1, 3), -8);
  EXPECT_EQ(a.FrameGetX(0, 0, 31, 0), 0);

  // LoadAnimation2 is LoadAnimation with unused arguments.
  EXPECT_EQ(a.SetClear(0), 0);
  EXPECT_EQ(a.LoadAnimation2(0, "", 1, 2), 0);
  EXPECT_EQ(a.AnimationNumber(0), 1);
  EXPECT_EQ(a.FrameNumber(0, 0), 32);
  EXPECT_EQ(a.FrameGetY(0, 0, 0, 0), 6);
  // A null name and NaN numbers are accepted, and this second load appends animation 1.
  EXPECT_EQ(a.LoadAnimation2(0, nullptr, kNaN, kNaN), 0);
  EXPECT_EQ(a.AnimationNumber(0), 2);

  // NewFrame appends after the 32 loaded frames and zeroes frame 32 only.
  EXPECT_EQ(a.SetClear(0), 0);
  EXPECT_EQ(a.LoadAnimation(0), 0);
  // Frame 32 is written first so that NewFrame, returning index 32, is seen zeroing it: both x and
  // position read 0 afterwards.
  EXPECT_EQ(a.FrameSetBranch(0, 0, 32, 1, 9, 9, 9, 9), 0);
  EXPECT_EQ(a.NewFrame(0, 0), 32);
  EXPECT_EQ(a.FrameGetX(0, 0, 32, 1), 0);
  EXPECT_EQ(a.FrameGetPosition(0, 0, 32, 1), 0);
  // AnimationClear drops the count to 0, so NewFrame returns 0 and zeroes frame 0, which held 5
  // until then.
  EXPECT_EQ(a.AnimationClear(0, 0), 0);
  EXPECT_EQ(a.NewFrame(0, 0), 0);
  EXPECT_EQ(a.FrameGetX(0, 0, 0, 0), 0);
  EXPECT_EQ(a.NewAnimation(0), 1);
  a.FrameSetX(0, 1, 0, 0, 7);
  EXPECT_EQ(a.NewAnimation(0), 2);  // a new animation starts without frames
  EXPECT_EQ(a.FrameNumber(0, 2), 0);
}

// InitSystem and FreeSystem reset only the set count.
TEST_F(Animkit, SetsKeepContentAcrossInit) {
  // After FreeSystem set 1 is out of range and reads -1; two NewSet calls bring it back with its
  // two animations and the y of 123.
  Sets(2);
  a.NewAnimation(1);
  a.NewAnimation(1);
  a.NewFrame(1, 1);
  a.FrameSetY(1, 1, 0, 0, 123);
  a.FreeSystem();
  EXPECT_EQ(a.AnimationNumber(1), -1);
  a.NewSet();
  a.NewSet();
  EXPECT_EQ(a.AnimationNumber(1), 2);
  EXPECT_EQ(a.FrameGetY(1, 1, 0, 0), 123);
}

// Capacities: nothing grows past the table, and the trusted-index functions
// refuse indices outside it.
TEST_F(Animkit, CapacitiesAreEnforced) {
  // The limits are 512 animations per set and 112 frames per animation; past them NewAnimation and
  // LoadAnimation return 1 and NewFrame returns -600, and the counts stay at the limit.
  Sets(1);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(a.NewAnimation(0), i);
  EXPECT_EQ(a.NewAnimation(0), 1);
  EXPECT_EQ(a.LoadAnimation(0), 1);
  EXPECT_EQ(a.AnimationNumber(0), 512);
  // The last animation is cleared so that it can be filled from frame 0 to exactly 112 frames.
  a.AnimationClear(0, 511);
  for (int f = 0; f < 112; ++f) ASSERT_EQ(a.NewFrame(0, 511), f);
  EXPECT_EQ(a.NewFrame(0, 511), -600);
  EXPECT_EQ(a.FrameNumber(0, 511), 112);
  a.FrameSetBranch(0, 511, 111, 5, 1, 2, 3, 4);
  EXPECT_EQ(a.FrameGetPosition(0, 511, 111, 5), 4);

  // Setters check indices only against the capacities (48 sets, 512 animations, 112 frames, 6
  // branches), not against what is in use; each row breaks exactly one of them and every setter
  // returns 1. 1e19 and -1e19 are beyond any 64-bit integer.
  const double bad[][4] = {{48, 0, 0, 0},   {-1, 0, 0, 0},   {kNaN, 0, 0, 0},   {1e300, 0, 0, 0},
                           {0, 512, 0, 0},  {0, -1, 0, 0},   {0, kInf, 0, 0},   {0, 0, 112, 0},
                           {0, 0, -1, 0},   {0, 0, kNaN, 0}, {0, 0, 0, 6},      {0, 0, 0, -1},
                           {0, 0, 0, kNaN}, {0, 0, 0, 1e19}, {-1e19, 0, 0, 0}};
  for (const auto& b : bad) {
    SCOPED_TRACE(testing::Message() << b[0] << "," << b[1] << "," << b[2] << "," << b[3]);
    EXPECT_EQ(a.FrameSetX(b[0], b[1], b[2], b[3], 1), 1);
    EXPECT_EQ(a.FrameSetY(b[0], b[1], b[2], b[3], 1), 1);
    EXPECT_EQ(a.FrameSetAngle(b[0], b[1], b[2], b[3], 1), 1);
    EXPECT_EQ(a.FrameSetPosition(b[0], b[1], b[2], b[3], 1), 1);
    EXPECT_EQ(a.FrameSetBranch(b[0], b[1], b[2], b[3], 1, 1, 1, 1), 1);
  }
  // FrameNumber and DeleteAnimation also check only capacities: set 47 animation 511 gives 0
  // frames and deletes with only one set in use, and -0.5 truncates to animation 0. For each
  // refused pair, NewFrame returns the same code as FrameNumber.
  struct Pair {
    double set, anim, frameNumber, del;
  } pairs[] = {{48, 0, -602, 1}, {kNaN, 0, -602, 1}, {0, 512, -601, 1}, {0, -0.5, 0, 0},
               {0, kNaN, -601, 1}, {47, 511, 0, 0}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(testing::Message() << p.set << "," << p.anim);
    EXPECT_EQ(a.FrameNumber(p.set, p.anim), p.frameNumber);
    EXPECT_EQ(a.DeleteAnimation(p.set, p.anim), p.del);
    if (p.del == 1) {
      EXPECT_EQ(a.NewFrame(p.set, p.anim), p.frameNumber);
    }
  }
}

// ---- Player buffer ----

TEST_F(Animkit, PlayerBufferAddressing) {
  // PBuffer_Add's first argument is a flat entry n = entry * 24 + player across 24 players of 512
  // entries each: 49 = 2 * 24 + 1 is read back at player 1, entry 2, and 12287 = 511 * 24 + 23 is
  // the last. Facing and sprite are truncated to integers (3.9 to 3, -4.9 to -4); the other four
  // come back unchanged; success returns 1 and refusal 0.
  a.PBuffer_Init();
  EXPECT_EQ(a.PBuffer_Add(49, 1.5, 2.5, 3.9, -4.9, 0.25, -0.75), 1);
  EXPECT_EQ(a.PBuffer_X(1, 2), 1.5);
  EXPECT_EQ(a.PBuffer_Y(1, 2), 2.5);
  EXPECT_EQ(a.PBuffer_Facing(1, 2), 3);
  EXPECT_EQ(a.PBuffer_Sprite(1, 2), -4);
  EXPECT_EQ(a.PBuffer_HS(1, 2), 0.25);
  EXPECT_EQ(a.PBuffer_VS(1.9, 2.9), -0.75);
  // Player 2, entry 1 is n = 26, never written, so it reads 0.
  EXPECT_EQ(a.PBuffer_X(2, 1), 0);

  // Writers: the last entry works, everything around the edges stores nothing.
  EXPECT_EQ(a.PBuffer_Add(12287, 9, 9, 9, 9, 9, 9), 1);
  EXPECT_EQ(a.PBuffer_X(23, 511), 9);
  // -1 and 12288 lie just outside the 12288 entries; -0.5 is accepted below because it truncates
  // to 0.
  const double badN[] = {-1, -24, 12288, 1e300, -1e300, kNaN, kInf, -kInf};
  for (double n : badN) {
    EXPECT_EQ(a.PBuffer_Add(n, 7, 7, 7, 7, 7, 7), 0) << n;
    EXPECT_EQ(a.PBuffer_Add2(n, "a", "b", "c"), 0) << n;
  }
  EXPECT_EQ(a.PBuffer_Add(-0.5, 5, 0, 0, 0, 0, 0), 1);  // truncates to 0
  EXPECT_EQ(a.PBuffer_X(0, 0), 5);

  // Huge facing and sprite saturate instead of being undefined.
  EXPECT_EQ(a.PBuffer_Add(0, 0, 0, 1e12, -1e12, 0, 0), 1);
  EXPECT_EQ(a.PBuffer_Facing(0, 0), 2147483647.0);
  EXPECT_EQ(a.PBuffer_Sprite(0, 0), -2147483648.0);

  // Out-of-range readers return 0 for numbers and a null pointer for texts; entry 600 is past the
  // 512 entries of a player.
  const double badReader[][2] = {{24, 0}, {0, 512}, {-1, 0}, {0, -1}, {kNaN, 0}, {0, kNaN}, {1e300, 0}};
  for (const auto& r : badReader) {
    SCOPED_TRACE(testing::Message() << r[0] << "," << r[1]);
    EXPECT_EQ(a.PBuffer_X(r[0], r[1]), 0);
    EXPECT_EQ(a.PBuffer_Sprite(r[0], r[1]), 0);
    EXPECT_EQ(a.PBuffer_State(r[0], r[1]), nullptr);
    EXPECT_EQ(a.PBuffer_Attack(r[0], r[1]), nullptr);
    EXPECT_EQ(a.PBuffer_Keys(r[0], r[1]), nullptr);
  }
  EXPECT_EQ(a.PBuffer_State(0, 600), nullptr);
}

TEST_F(Animkit, PlayerBufferTexts) {
  a.PBuffer_Clean();
  ASSERT_EQ(a.PBuffer_Add(0, 1, 2, 3, 4, 5, 6), 1);
  ASSERT_EQ(a.PBuffer_Add2(0, "jump", "", "lr"), 1);
  EXPECT_STREQ(a.PBuffer_State(0, 0), "jump");
  EXPECT_STREQ(a.PBuffer_Attack(0, 0), "");
  EXPECT_STREQ(a.PBuffer_Keys(0, 0), "lr");
  EXPECT_EQ(a.PBuffer_X(0, 0), 1);  // texts leave the numbers alone

  // CleanOne returns 1 and zeroes the player's numbers and state, but the keys text stays.
  EXPECT_EQ(a.PBuffer_CleanOne(0), 1);
  EXPECT_STREQ(a.PBuffer_State(0, 0), "");
  EXPECT_STREQ(a.PBuffer_Keys(0, 0), "lr");
  EXPECT_EQ(a.PBuffer_X(0, 0), 0);
  EXPECT_EQ(a.PBuffer_Facing(0, 0), 0);

  // A shorter text leaves no trace of a longer one.
  a.PBuffer_Add2(25, "abcdefghijklmnopqrst", "12345678901234567890", "k");
  a.PBuffer_Add2(25, "0123456789", "x", "k");
  const char* s = a.PBuffer_State(1, 1);
  ASSERT_NE(s, nullptr);
  // All 21 bytes are compared, so the ten characters must be followed by zero bytes across the
  // whole length the longer texts had.
  EXPECT_EQ(std::memcmp(s, "0123456789\0\0\0\0\0\0\0\0\0\0\0", 21), 0);

  // Long texts come back terminated at 63 characters; a null text is empty.
  std::string longText(100, 'q');
  // A 64-character keys text comes back cut to 63 characters, and the null attack text reads as
  // empty.
  a.PBuffer_Add2(2, longText.c_str(), nullptr, std::string(64, 'k').c_str());
  EXPECT_EQ(std::string(a.PBuffer_State(2, 0)), std::string(63, 'q'));
  EXPECT_STREQ(a.PBuffer_Attack(2, 0), "");
  EXPECT_EQ(std::string(a.PBuffer_Keys(2, 0)), std::string(63, 'k'));

  // One return area per player, shared by the three readers.
  const char* st = a.PBuffer_State(2, 0);
  const char* kt = a.PBuffer_Keys(1, 1);
  EXPECT_EQ(st, a.PBuffer_Attack(2, 0));
  EXPECT_NE(st, kt);

  // The player is valid when it truncates into 0..23 from above -1: -0.5 is refused here, while
  // 23.5 is accepted as player 23.
  const double badPlayer[] = {-0.5, 24, kNaN, 1e300};
  for (double p : badPlayer) EXPECT_EQ(a.PBuffer_CleanOne(p), 0) << p;
  EXPECT_EQ(a.PBuffer_CleanOne(23.5), 1);

  // FreeSystem clears every player, keys excepted.
  a.PBuffer_Add(23, 8, 8, 8, 8, 8, 8);
  a.FreeSystem();
  EXPECT_EQ(a.PBuffer_X(23, 0), 0);
  EXPECT_STREQ(a.PBuffer_Keys(1, 1), "k");
  EXPECT_STREQ(a.PBuffer_State(1, 1), "");
}

// Random calls with hostile arguments against a model of the counts: every
// result must match the model and nothing may touch memory outside the
// tables (the sanitizer build checks the latter).
TEST_F(Animkit, RandomCallsMatchCountModel) {
  // Bring every count to a known value first.
  a.InitSystem();
  // InitSystem keeps set content, so each of the 48 sets is cleared and each of its 512 animations
  // deleted to bring every count to zero before the model starts.
  for (int s = 0; s < 48; ++s) {
    a.NewSet();
    a.SetClear(s);
    for (int an = 0; an < 512; ++an) a.DeleteAnimation(s, an);
  }
  a.InitSystem();
  int setNum = 0;
  // Static storage keeps the 48 × 512 frame counts (98,304 bytes of int) off the stack.
  static int animCount[48];
  static int frameCount[48][512];
  std::memset(animCount, 0, sizeof animCount);
  std::memset(frameCount, 0, sizeof frameCount);

  // The fixed seed makes every run issue the same call sequence, so a failure can be replayed.
  std::mt19937 rng(12345);
  const double special[] = {-1, 0, 0.5, -0.5, 1, 2, 5, 47, 48, 111, 112, 511, 512, 12287, 12288,
                            kNaN, kInf, -kInf, 1e300, -1e300, 9.3e18, -9.3e18, 32768, -32769};
  // One call in three picks a value at or around a capacity edge or one no integer can hold; the
  // others give a whole number in [0, smallRange).
  auto arg = [&](int smallRange) -> double {
    if (rng() % 3 == 0) return special[rng() % (sizeof special / sizeof special[0])];
    return static_cast<double>(static_cast<int>(rng() % smallRange));
  };
  // idx follows the capacity rule the library uses: values in (-1, cap) truncate, so -0.5 gives 0
  // and 111.9 gives 111 for 112, anything else -1.
  auto idx = [](double v, int cap) -> int {  // truncated index within a capacity, or -1
    if (std::isnan(v) || v <= -1 || v >= cap) return -1;
    return static_cast<int>(v);
  };
  for (int step = 0; step < 200000; ++step) {
    double s = arg(4), an = arg(6), fr = arg(40), br = arg(7), v = arg(70000) - 35000;
    int si = idx(s, 48), ai = idx(an, 512), fi = idx(fr, 112), bi = idx(br, 6);
    // setOk compares the real value against the sets in use, so -0.5 fails here even though idx
    // maps it to 0.
    bool setOk = s >= 0 && s < setNum;
    switch (rng() % 16) {
      case 0:
        // InitSystem is drawn rarely, so the sets in use can build up to the limit of 48.
        if (rng() % 8 == 0) {
          ASSERT_EQ(a.InitSystem(), 1);
          setNum = 0;
        }
        break;
      case 1: {
        double r = a.NewSet();
        ASSERT_EQ(r, setNum < 48 ? 0 : 1);
        if (setNum < 48) ++setNum;
        break;
      }
      case 2:
        // SetClear resets only the animation count; the frame counts stay in the model because
        // LoadAnimation later overwrites them with 32 and NewAnimation with 0.
        if (rng() % 4 == 0) {
          ASSERT_EQ(a.SetClear(s), setOk ? 0 : 1);
          if (setOk) animCount[si] = 0;
        }
        break;
      case 3: {
        double r = a.NewAnimation(s);
        if (setOk && animCount[si] < 512) {
          ASSERT_EQ(r, animCount[si]);
          frameCount[si][animCount[si]++] = 0;
        } else {
          ASSERT_EQ(r, 1);
        }
        break;
      }
      case 4: {
        double r = rng() % 2 ? a.LoadAnimation(s) : a.LoadAnimation2(s, "n", v, v);
        bool ok = setOk && animCount[si] < 512;
        ASSERT_EQ(r, ok ? 0 : 1);
        if (ok) frameCount[si][animCount[si]++] = 32;
        break;
      }
      case 5:
        ASSERT_EQ(a.AnimationNumber(s), setOk ? animCount[si] : -1);
        break;
      case 6: {
        bool ok = setOk && an >= 0 && an < animCount[si];
        ASSERT_EQ(a.AnimationClear(s, an), ok ? 0 : 1);
        if (ok) frameCount[si][ai] = 0;
        break;
      }
      case 7: {
        // DeleteAnimation checks only capacities, so it succeeds on sets and animations not in
        // use.
        bool ok = si >= 0 && ai >= 0;
        ASSERT_EQ(a.DeleteAnimation(s, an), ok ? 0 : 1);
        if (ok) frameCount[si][ai] = 0;
        break;
      }
      case 8: {
        double r = a.NewFrame(s, an);
        // The codes follow the order set, animation, frame count, each by capacity, just as
        // FrameNumber in the next case.
        if (si < 0) {
          ASSERT_EQ(r, -602);
        } else if (ai < 0) {
          ASSERT_EQ(r, -601);
        } else if (frameCount[si][ai] >= 112) {
          ASSERT_EQ(r, -600);
        } else {
          ASSERT_EQ(r, frameCount[si][ai]++);
        }
        break;
      }
      case 9:
        ASSERT_EQ(a.FrameNumber(s, an), si < 0 ? -602 : ai < 0 ? -601 : frameCount[si][ai]);
        break;
      case 10:
      case 11: {
        // Setters check only capacities, so writes past the counts succeed without changing any
        // count.
        bool ok = si >= 0 && ai >= 0 && fi >= 0 && bi >= 0;
        double r;
        switch (rng() % 5) {
          case 0: r = a.FrameSetBranch(s, an, fr, br, v, v, v, v); break;
          case 1: r = a.FrameSetX(s, an, fr, br, v); break;
          case 2: r = a.FrameSetY(s, an, fr, br, v); break;
          case 3: r = a.FrameSetAngle(s, an, fr, br, v); break;
          default: r = a.FrameSetPosition(s, an, fr, br, v); break;
        }
        ASSERT_EQ(r, ok ? 0 : 1);
        break;
      }
      case 12:
      case 13: {
        double expectCode = 0;
        // Getters, unlike setters, check the set against the sets in use, the animation against
        // its count and the frame against its frame count; the branch only against 6.
        if (!(si >= 0 && si < setNum)) expectCode = -602;
        else if (!(ai >= 0 && ai < animCount[si])) expectCode = -601;
        else if (!(fi >= 0 && fi < frameCount[si][ai]) || bi < 0) expectCode = -600;
        double r = rng() % 2 ? a.FrameGetX(s, an, fr, br) : a.FrameGetPosition(s, an, fr, br);
        if (expectCode != 0) {
          ASSERT_EQ(r, expectCode);
        } else {
          // Any stored x or position fits in 16 bits, so a valid read must land in [-32768,
          // 32767].
          ASSERT_GE(r, -32768);
          ASSERT_LE(r, 32767);
        }
        break;
      }
      case 14: {
        // Flat entries up to 13000 pass the 12288 edge; the results are left unchecked here.
        double n = arg(13000);
        a.PBuffer_Add(n, v, v, v, v, v, v);
        a.PBuffer_Add2(n, "s", "a", "k");
        break;
      }
      default: {
        double p = arg(25), e = arg(520);
        // Keys are readable at any in-capacity player and entry, set or not, and never exceed 63
        // characters.
        bool valid = idx(p, 24) >= 0 && idx(e, 512) >= 0;
        const char* t = a.PBuffer_Keys(p, e);
        ASSERT_EQ(t != nullptr, valid);
        if (valid) {
          ASSERT_LT(std::strlen(t), 64u);
        } else {
          ASSERT_EQ(a.PBuffer_X(p, e), 0);
        }
        break;
      }
    }
    // The set count is compared after every call, so a drift shows at the step that caused it.
    ASSERT_EQ(a.SetNumber(), setNum);
  }
}

}  // namespace
