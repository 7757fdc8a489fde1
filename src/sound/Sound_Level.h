// The level rules of the sound functions: hundredths of a decibel as the
// original engine counted them, and the linear gains they give.
#pragma once

#include <algorithm>
#include <cmath>

#include "code/Code_Value.h"

// sound_volume: round(v * 9600) - 9600, so 1 is 0 dB and 0 is -96 dB;
// louder than 0 dB is not possible.
inline int VolumeToMillibels(double volume) {
  return std::clamp(RoundToInt32(volume * 9600) - 9600, -10000, 0);
}
// sound_pan: -10000 (left) .. 10000 (right).
inline int PanToMillibels(double pan) { return std::clamp(RoundToInt32(pan * 10000), -10000, 10000); }
// sound_global_volume: 1 is +10 dB, 10/11 is 0 dB, 0 is -100 dB.
inline int GlobalVolumeToMillibels(double volume) {
  return std::clamp(RoundToInt32(volume * 11000 - 10000), -10000, 1000);
}
// sound_background_tempo: the factor, kept within 0.01 .. 100.
inline double ClampTempo(double factor) { return std::isnan(factor) ? 1.0 : std::clamp(factor, 0.01, 100.0); }

inline double MillibelsToGain(double mb) { return std::pow(10.0, mb / 2000.0); }

// Panning only attenuates: to the right lowers the left channel by the pan
// in hundredths of a decibel, and the other way round.
struct RChannelGains {
  double left, right;
};
inline RChannelGains PanGains(int panMb) {
  return {panMb > 0 ? MillibelsToGain(-panMb) : 1.0, panMb < 0 ? MillibelsToGain(panMb) : 1.0};
}
