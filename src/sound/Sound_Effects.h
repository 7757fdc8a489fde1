// The sound effects a sound's effect bits switch on, in the order the chain
// applies them, with the parameters the game sets and their ranges and
// defaults. The engine maps these onto its own effects (docs/sound.md).
#pragma once

#include <vector>

enum EffectIndex {
  kFxChorus,
  kFxEcho,
  kFxFlanger,
  kFxGargle,
  kFxEqualizer,
  kFxReverb,
  kFxCompressor,
  kFxDistortion,
  kFxRoomReverb,
  kEffectCount
};

constexpr int kMaxEffectParams = 7;

struct REffectParam {
  float min, max, init;
  bool integer;  // rounded before use (waveform, phase, shape, pan delay)
};

struct REffectInfo {
  int bit;
  const char* name;
  int paramCount;
  REffectParam params[kMaxEffectParams];
};

// In chain order.
extern const REffectInfo kEffects[kEffectCount];

// One set of parameters per effect, each at its default.
std::vector<std::vector<float>> DefaultEffectParams();

// Checks and stores values (already rounded where the parameter is an
// integer) for effect e. Like the original engine, a value outside its
// range rejects the whole call: false and nothing changes.
bool SetEffectParams(std::vector<std::vector<float>>& params, int e, const float* values);
