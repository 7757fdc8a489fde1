// The audio engine as the sound system sees it: clips (a loaded sound, the
// audio path of one sample) that play, loop, stop and take gains, a master
// gain, and, on a loopback device, mixing on demand. Sound_OpenAL.cpp is
// the one implementation; the game-facing rules stay out of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/Sound_Decode.h"

struct R3DSettings {
  float position[3] = {0, 0, 0};  // left-handed: +x right, +y up, +z ahead
  float velocity[3] = {0, 0, 0};
  float minDistance = 1;
  float maxDistance = 1e9f;
  float coneOrientation[3] = {0, 0, 1};
  float coneInside = 360, coneOutside = 360;  // degrees
  float coneOutsideGain = 1;
};

class CSoundDevice {
 public:
  virtual ~CSoundDevice() = default;
  // A clip plays flat in stereo with a gain per channel, or, spatial, as one
  // mono point in the 3D scene. -1 when the engine refuses the data.
  virtual int LoadClip(const RPcm& pcm, bool spatial) = 0;
  // A stream: a flat clip of one voice, fed piece by piece while it plays.
  virtual int OpenStream(int rate, int channels) = 0;
  // Appends interleaved frames to the stream's queue.
  virtual void QueueStream(int clip, const int16_t* frames, int count) = 0;
  // Frames queued and not yet played; pieces played are let go.
  virtual int64_t StreamQueued(int clip) = 0;
  virtual void FreeClip(int clip) = 0;
  // Starts one more voice of the clip; voices of one clip overlap.
  virtual void Play(int clip, bool loop) = 0;
  // Stops every voice of the clip.
  virtual void Stop(int clip) = 0;
  virtual bool IsPlaying(int clip) = 0;
  // Linear gains of the left and right channel (a spatial clip uses left).
  virtual void SetGains(int clip, float left, float right) = 0;
  virtual void Set3D(int clip, const R3DSettings& s) = 0;
  // Effect chain of the clip: the effect bits in their fixed order, each
  // with its parameters as the game gave them (Sound_Effects.h).
  virtual void SetEffects(int clip, int bits, const std::vector<std::vector<float>>& params) = 0;
  virtual void SetMasterGain(float gain) = 0;
  // Loopback only: mixes the next frames as interleaved stereo floats.
  virtual bool IsLoopback() const = 0;
  virtual void Render(float* out, int frames) = 0;
  virtual int Rate() const = 0;
};

// The system's default output, or with loopback a device that mixes only
// when asked. Null with the reason in error when neither can be opened.
std::unique_ptr<CSoundDevice> OpenSoundDevice(bool loopback, std::string& error);
