#include "sound/Sound_Effects.h"

#include <cmath>

// Ranges and defaults of the original effects, parameter by parameter.
const REffectInfo kEffects[kEffectCount] = {
    // wet/dry mix %, depth %, feedback %, frequency Hz, waveform (0 triangle, 1 sine), delay ms, phase (0..4: -180..180 degrees)
    {1, "chorus", 7,
     {{0, 100, 50, false}, {0, 100, 10, false}, {-99, 99, 25, false}, {0, 10, 1.1f, false},
      {0, 1, 1, true}, {0, 20, 16, false}, {0, 4, 3, true}}},
    // wet/dry mix %, feedback %, left delay ms, right delay ms, pan delay (0, 1)
    {2, "echo", 5,
     {{0, 100, 50, false}, {0, 100, 50, false}, {1, 2000, 500, false}, {1, 2000, 500, false},
      {0, 1, 0, true}}},
    // as chorus, with a shorter delay
    {4, "flanger", 7,
     {{0, 100, 50, false}, {0, 100, 100, false}, {-99, 99, -50, false}, {0, 10, 0.25f, false},
      {0, 1, 1, true}, {0, 4, 2, false}, {0, 4, 2, true}}},
    // rate Hz, wave shape (0 triangle, 1 square)
    {8, "gargle", 2, {{1, 1000, 20, true}, {0, 1, 0, true}}},
    // centre Hz, bandwidth semitones, gain dB
    {64, "equalizer", 3, {{80, 16000, 8000, false}, {1, 36, 12, false}, {-15, 15, 0, false}}},
    // input gain dB, reverb mix dB, reverb time ms, high-frequency time ratio
    {16, "reverb", 4,
     {{-96, 0, 0, false}, {-96, 0, 0, false}, {0.001f, 3000, 1000, false}, {0.001f, 0.999f, 0.001f, false}}},
    // gain dB, attack ms, release ms, threshold dB, ratio, pre-delay ms
    {32, "compressor", 6,
     {{-60, 60, 0, false}, {0.01f, 500, 10, false}, {50, 3000, 200, false}, {-60, 0, -20, false},
      {1, 100, 3, false}, {0, 4, 4, false}}},
    // gain dB, edge %, post-EQ centre Hz, post-EQ bandwidth Hz, pre-lowpass cutoff Hz
    {128, "distortion", 5,
     {{-60, 0, -18, false}, {0, 100, 15, false}, {100, 8000, 2400, false}, {100, 8000, 2400, false},
      {100, 8000, 8000, false}}},
    // a room reverb with its defaults; no function sets its parameters
    {256, "room reverb", 0, {}},
};

std::vector<std::vector<float>> DefaultEffectParams() {
  std::vector<std::vector<float>> all(kEffectCount);
  for (int e = 0; e < kEffectCount; ++e)
    for (int i = 0; i < kEffects[e].paramCount; ++i) all[size_t(e)].push_back(kEffects[e].params[i].init);
  return all;
}

bool SetEffectParams(std::vector<std::vector<float>>& params, int e, const float* values) {
  if (e < 0 || e >= kEffectCount || params.size() != size_t(kEffectCount)) return false;
  const REffectInfo& info = kEffects[e];
  for (int i = 0; i < info.paramCount; ++i)
    if (!(values[i] >= info.params[i].min && values[i] <= info.params[i].max)) return false;
  params[size_t(e)].assign(values, values + info.paramCount);
  return true;
}
