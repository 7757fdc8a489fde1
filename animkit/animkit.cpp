// animkit: skeletal animation tables and a recorded player-state buffer that
// a game loads as an external library and calls with doubles and C strings.
//
// Everything lives in static, zero-initialised tables that are never
// allocated or freed. Callers are game code, so every index is checked
// against the table capacities before use: no argument, however large,
// negative or NaN, reads or writes outside the tables.

#include <cmath>
#include <cstdint>
#include <cstring>

#define ANIMKIT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kMaxSets = 48;
constexpr int kMaxAnimations = 512;
constexpr int kMaxFrames = 112;
constexpr int kBranches = 6;

constexpr int kPlayers = 24;
constexpr int kEntries = 512;
constexpr int kTextSize = 64;  // 63 characters and the terminator

// Codes of the frame getters, in the order the indices are tested.
constexpr double kBadSet = -602;
constexpr double kBadAnimation = -601;
constexpr double kBadFrame = -600;

struct Frame {
  int16_t x[kBranches];
  int16_t y[kBranches];
  int16_t angle[kBranches];
  int8_t position[kBranches];
};

struct Animation {
  Frame frames[kMaxFrames];
  int32_t frameCount;
};

struct AnimSet {
  Animation animations[kMaxAnimations];
  int32_t animationCount;
};

struct PlayerBlock {
  double x[kEntries];
  double y[kEntries];
  int32_t facing[kEntries];
  int32_t sprite[kEntries];
  double hs[kEntries];
  double vs[kEntries];
  char state[kEntries][kTextSize];
  char attack[kEntries][kTextSize];
  char keys[kEntries][kTextSize];
  char textResult[kTextSize];  // shared by the three text readers
};

int32_t anim_set_num;
AnimSet anim_set[kMaxSets];
PlayerBlock player_buffer[kPlayers];

// Truncation toward zero that saturates instead of invoking undefined
// behaviour; NaN maps to `nanValue`.
int64_t SaturateToInt64(double v, int64_t nanValue) {
  if (std::isnan(v)) return nanValue;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}

// An index argument; NaN becomes -1 so that every range test rejects it.
int64_t Index(double v) { return SaturateToInt64(v, -1); }

int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

int16_t ToInt16(double v) { return static_cast<int16_t>(Clamp(SaturateToInt64(v, 0), INT16_MIN, INT16_MAX)); }

int32_t ToInt32(double v) { return static_cast<int32_t>(Clamp(SaturateToInt64(v, 0), INT32_MIN, INT32_MAX)); }

// The low byte of the 16-bit truncation, read as signed.
int8_t ToPosition(double v) { return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint16_t>(ToInt16(v)) & 0xFF)); }

bool InRange(int64_t i, int64_t count) { return i >= 0 && i < count; }

// "Tested as a real": -0.5 is invalid, 0.5 valid and means 0; NaN is invalid
// because both comparisons fail, which the negated form turns into a reject.
bool RealInRange(double v, int64_t count) { return v >= 0 && v < static_cast<double>(count); }

// Animation addressed by capacity only: the functions that the game trusts
// with its indices keep working on slots beyond the current counts, as long
// as the slot exists in the table.
Animation* AnimationSlot(double set, double anim) {
  int64_t s = Index(set), a = Index(anim);
  if (!InRange(s, kMaxSets) || !InRange(a, kMaxAnimations)) return nullptr;
  return &anim_set[s].animations[a];
}

Frame* FrameSlot(double set, double anim, double frame, double branch, int* b) {
  Animation* an = AnimationSlot(set, anim);
  int64_t f = Index(frame), br = Index(branch);
  if (an == nullptr || !InRange(f, kMaxFrames) || !InRange(br, kBranches)) return nullptr;
  *b = static_cast<int>(br);
  return &an->frames[f];
}

// The tests of the frame getters: each index against the current counts.
double FrameGet(double set, double anim, double frame, double branch, int field) {
  int64_t s = Index(set), a = Index(anim), f = Index(frame), br = Index(branch);
  if (!InRange(s, anim_set_num)) return kBadSet;
  const AnimSet& as = anim_set[s];
  if (!InRange(a, as.animationCount)) return kBadAnimation;
  const Animation& an = as.animations[a];
  if (!InRange(f, an.frameCount)) return kBadFrame;
  // The branch is trusted by the original contract; outside 0..5 it is
  // treated like a missing frame rather than read past the record.
  if (!InRange(br, kBranches)) return kBadFrame;
  const Frame& fr = an.frames[f];
  switch (field) {
    case 0: return fr.x[br];
    case 1: return fr.y[br];
    case 2: return fr.angle[br];
    default: return fr.position[br];
  }
}

int32_t AddAnimation(int64_t s) {
  AnimSet& as = anim_set[s];
  if (as.animationCount >= kMaxAnimations) return -1;
  int32_t a = as.animationCount++;
  as.animations[a].frameCount = 0;
  return a;
}

double LoadAnimationInto(double set) {
  if (!RealInRange(set, anim_set_num)) return 1;
  int32_t a = AddAnimation(Index(set));
  if (a < 0) return 1;
  // The frames keep whatever the table holds at those places.
  anim_set[Index(set)].animations[a].frameCount = 32;
  return 0;
}

void CopyText(char* dst, const char* src) {
  std::memset(dst, 0, kTextSize);
  if (src == nullptr) return;
  for (int i = 0; i < kTextSize - 1 && src[i] != '\0'; ++i) dst[i] = src[i];
}

void CleanPlayer(PlayerBlock& p) {
  for (int e = 0; e < kEntries; ++e) {
    p.x[e] = p.y[e] = p.hs[e] = p.vs[e] = 0.0;
    p.facing[e] = p.sprite[e] = 0;
    std::memset(p.state[e], 0, kTextSize);
    std::memset(p.attack[e], 0, kTextSize);
    // The keys texts are kept on purpose.
  }
}

void CleanAllPlayers() {
  for (PlayerBlock& p : player_buffer) CleanPlayer(p);
}

// Writers address an entry by one number n = entry * 24 + player.
PlayerBlock* WriterEntry(double n, int* entry) {
  int64_t v = Index(n);
  int64_t player = v % kPlayers, e = v / kPlayers;
  if (!InRange(player, kPlayers) || !InRange(e, kEntries)) return nullptr;
  *entry = static_cast<int>(e);
  return &player_buffer[player];
}

PlayerBlock* ReaderEntry(double player, double entry, int* e) {
  int64_t p = Index(player), en = Index(entry);
  if (!InRange(p, kPlayers) || !InRange(en, kEntries)) return nullptr;
  *e = static_cast<int>(en);
  return &player_buffer[p];
}

using TextField = char (PlayerBlock::*)[kEntries][kTextSize];

const char* ReadText(double player, double entry, TextField field) {
  int e = 0;
  PlayerBlock* p = ReaderEntry(player, entry, &e);
  if (p == nullptr) return nullptr;
  std::memcpy(p->textResult, (p->*field)[e], kTextSize);
  p->textResult[kTextSize - 1] = '\0';
  return p->textResult;
}

}  // namespace

// ---- Animation sets, animations and frames ----

ANIMKIT_EXPORT double Test() { return 42; }

ANIMKIT_EXPORT double InitSystem() {
  anim_set_num = 0;
  return 1;
}

ANIMKIT_EXPORT double NewSet() {
  if (anim_set_num >= kMaxSets) return 1;
  ++anim_set_num;
  return 0;
}

ANIMKIT_EXPORT double SetNumber() { return anim_set_num; }

ANIMKIT_EXPORT double SetClear(double set) {
  if (!RealInRange(set, anim_set_num)) return 1;
  anim_set[Index(set)].animationCount = 0;
  return 0;
}

ANIMKIT_EXPORT double NewAnimation(double set) {
  if (!RealInRange(set, anim_set_num)) return 1;
  int32_t a = AddAnimation(Index(set));
  return a < 0 ? 1 : a;
}

ANIMKIT_EXPORT double LoadAnimation(double set) { return LoadAnimationInto(set); }

ANIMKIT_EXPORT double LoadAnimation2(double set, const char* name, double a, double b) {
  return LoadAnimationInto(set);
}

ANIMKIT_EXPORT double AnimationNumber(double set) {
  if (!RealInRange(set, anim_set_num)) return -1;
  return anim_set[Index(set)].animationCount;
}

ANIMKIT_EXPORT double AnimationClear(double set, double anim) {
  if (!RealInRange(set, anim_set_num)) return 1;
  AnimSet& as = anim_set[Index(set)];
  if (!RealInRange(anim, as.animationCount)) return 1;
  as.animations[Index(anim)].frameCount = 0;
  return 0;
}

ANIMKIT_EXPORT double DeleteAnimation(double set, double anim) {
  Animation* an = AnimationSlot(set, anim);
  if (an == nullptr) return 1;
  an->frameCount = 0;
  return 0;
}

ANIMKIT_EXPORT double AnimationAssingName(double a, double b) { return 0; }

ANIMKIT_EXPORT double AnimationGet(double a) { return -1; }

ANIMKIT_EXPORT double NewFrame(double set, double anim) {
  if (!InRange(Index(set), kMaxSets)) return kBadSet;
  Animation* an = AnimationSlot(set, anim);
  if (an == nullptr) return kBadAnimation;
  if (an->frameCount >= kMaxFrames) return kBadFrame;
  int32_t c = an->frameCount++;
  Frame& f = an->frames[c];
  std::memset(&f, 0, sizeof f);
  return c;
}

ANIMKIT_EXPORT double FrameNumber(double set, double anim) {
  if (!InRange(Index(set), kMaxSets)) return kBadSet;
  Animation* an = AnimationSlot(set, anim);
  if (an == nullptr) return kBadAnimation;
  return an->frameCount;
}

ANIMKIT_EXPORT double FrameSetBranch(double set, double anim, double frame, double branch, double x,
                                     double y, double angle, double position) {
  int b = 0;
  Frame* f = FrameSlot(set, anim, frame, branch, &b);
  if (f == nullptr) return 1;
  f->x[b] = ToInt16(x);
  f->y[b] = ToInt16(y);
  f->angle[b] = ToInt16(angle);
  f->position[b] = ToPosition(position);
  return 0;
}

ANIMKIT_EXPORT double FrameSetX(double set, double anim, double frame, double branch, double value) {
  int b = 0;
  Frame* f = FrameSlot(set, anim, frame, branch, &b);
  if (f == nullptr) return 1;
  f->x[b] = ToInt16(value);
  return 0;
}

ANIMKIT_EXPORT double FrameSetY(double set, double anim, double frame, double branch, double value) {
  int b = 0;
  Frame* f = FrameSlot(set, anim, frame, branch, &b);
  if (f == nullptr) return 1;
  f->y[b] = ToInt16(value);
  return 0;
}

ANIMKIT_EXPORT double FrameSetAngle(double set, double anim, double frame, double branch, double value) {
  int b = 0;
  Frame* f = FrameSlot(set, anim, frame, branch, &b);
  if (f == nullptr) return 1;
  f->angle[b] = ToInt16(value);
  return 0;
}

ANIMKIT_EXPORT double FrameSetPosition(double set, double anim, double frame, double branch, double value) {
  int b = 0;
  Frame* f = FrameSlot(set, anim, frame, branch, &b);
  if (f == nullptr) return 1;
  f->position[b] = ToPosition(value);
  return 0;
}

ANIMKIT_EXPORT double FrameGetX(double set, double anim, double frame, double branch) {
  return FrameGet(set, anim, frame, branch, 0);
}

ANIMKIT_EXPORT double FrameGetY(double set, double anim, double frame, double branch) {
  return FrameGet(set, anim, frame, branch, 1);
}

ANIMKIT_EXPORT double FrameGetAngle(double set, double anim, double frame, double branch) {
  return FrameGet(set, anim, frame, branch, 2);
}

ANIMKIT_EXPORT double FrameGetPosition(double set, double anim, double frame, double branch) {
  return FrameGet(set, anim, frame, branch, 3);
}

ANIMKIT_EXPORT double FreeSystem() {
  anim_set_num = 0;
  CleanAllPlayers();
  return 0;
}

// ---- Player state buffer ----

ANIMKIT_EXPORT double PBuffer_Init() {
  CleanAllPlayers();
  return 0;
}

ANIMKIT_EXPORT double PBuffer_Clean() {
  CleanAllPlayers();
  return 1;
}

ANIMKIT_EXPORT double PBuffer_CleanOne(double player) {
  if (!RealInRange(player, kPlayers)) return 0;
  CleanPlayer(player_buffer[Index(player)]);
  return 1;
}

ANIMKIT_EXPORT double PBuffer_Add(double n, double x, double y, double facing, double sprite, double hs,
                                  double vs) {
  int e = 0;
  PlayerBlock* p = WriterEntry(n, &e);
  if (p == nullptr) return 0;
  p->x[e] = x;
  p->y[e] = y;
  p->facing[e] = ToInt32(facing);
  p->sprite[e] = ToInt32(sprite);
  p->hs[e] = hs;
  p->vs[e] = vs;
  return 1;
}

ANIMKIT_EXPORT double PBuffer_Add2(double n, const char* state, const char* attack, const char* keys) {
  int e = 0;
  PlayerBlock* p = WriterEntry(n, &e);
  if (p == nullptr) return 0;
  CopyText(p->state[e], state);
  CopyText(p->attack[e], attack);
  CopyText(p->keys[e], keys);
  return 1;
}

ANIMKIT_EXPORT double PBuffer_X(double player, double entry) {
  int e = 0;
  PlayerBlock* p = ReaderEntry(player, entry, &e);
  return p ? p->x[e] : 0;
}

ANIMKIT_EXPORT double PBuffer_Y(double player, double entry) {
  int e = 0;
  PlayerBlock* p = ReaderEntry(player, entry, &e);
  return p ? p->y[e] : 0;
}

ANIMKIT_EXPORT double PBuffer_Facing(double player, double entry) {
  int e = 0;
  PlayerBlock* p = ReaderEntry(player, entry, &e);
  return p ? p->facing[e] : 0;
}

ANIMKIT_EXPORT double PBuffer_Sprite(double player, double entry) {
  int e = 0;
  PlayerBlock* p = ReaderEntry(player, entry, &e);
  return p ? p->sprite[e] : 0;
}

ANIMKIT_EXPORT double PBuffer_HS(double player, double entry) {
  int e = 0;
  PlayerBlock* p = ReaderEntry(player, entry, &e);
  return p ? p->hs[e] : 0;
}

ANIMKIT_EXPORT double PBuffer_VS(double player, double entry) {
  int e = 0;
  PlayerBlock* p = ReaderEntry(player, entry, &e);
  return p ? p->vs[e] : 0;
}

ANIMKIT_EXPORT const char* PBuffer_State(double player, double entry) {
  return ReadText(player, entry, &PlayerBlock::state);
}

ANIMKIT_EXPORT const char* PBuffer_Attack(double player, double entry) {
  return ReadText(player, entry, &PlayerBlock::attack);
}

ANIMKIT_EXPORT const char* PBuffer_Keys(double player, double entry) {
  return ReadText(player, entry, &PlayerBlock::keys);
}
