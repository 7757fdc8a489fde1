// The sound system: the device, the sample table (a sound loaded into the
// device), and the rules of playing: kind 1 music replaces the music that
// plays, kind 3 plays one sound at a time without volume, pan or effects,
// volume in hundredths of a decibel with fades, attenuation-only pan,
// effects and 3D. Music and player sounds stream: they are decoded while
// they play, a second ahead. Every operation loads the sound first when
// needed. With no device the game runs silent with the same answers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sound/Sound_Capture.h"
#include "sound/Sound_Device.h"

enum SoundKind { kSoundNormal = 0, kSoundMusic = 1, kSound3D = 2, kSoundPlayer = 3 };

struct RSoundSample {
  bool inUse = false;
  int kind = kSoundNormal;
  int clip = -1;  // -1: nothing to hear (no device)
  // Volume in hundredths of a decibel, moving from fadeFrom to fadeTo.
  double volumeMb = 0, fadeFrom = 0, fadeTo = 0;
  double fadeElapsedMs = 0, fadeMs = 0;
  int panMb = 0;
  int effects = 0;
  std::vector<std::vector<float>> effectParams;
  R3DSettings space;
  // Music and player sounds play from a stream, fed at every step.
  std::unique_ptr<CSoundStream> stream;
  bool streamLoop = false;
  bool streamActive = false;  // started and not yet stopped or played out
  bool streamEnded = false;   // everything decoded is queued
};

struct RSoundState {
  std::unique_ptr<CSoundDevice> device;
  std::vector<RSoundSample> samples;
  std::vector<int> sampleOfSound;  // by sound index; -1 when not loaded
  std::vector<bool> failed;        // by sound index: already reported unreadable
  int musicSample = -1;            // the kind 1 sample that plays
  int playerSample = -1;           // the kind 3 sample the player holds
  int masterMb = 0;
  double tempo = 1;
  std::string searchDirectory;
  CWaveCapture capture;
  int64_t frameCarry = 0;  // of the rate not yet rendered, in room-speed parts
  int64_t lastClock = 0;
  bool preparing = false;
  void Reset();
};
extern RSoundState SoundState;

// "Preparing sounds": opens the device (a loopback one when headless) and
// preloads the sounds that ask for it. Never fails: without a device the
// game runs silent after one line on stderr.
bool PrepareSounds();
// Stops and releases everything and closes the device; idempotent.
void CloseSounds();
// The end of a step: fades move on, and a loopback device mixes the step's
// share of a second (rate / room speed frames) into the capture file.
void SoundStepEnded(int roomSpeed);
// Mixes frames on a loopback device (interleaved stereo); false otherwise.
bool SoundRender(float* out, int frames);

// ---- operations of the sound functions (index: a sound resource) -----------------

// The sample of the sound, loading it when needed; -1 when it cannot be.
int SoundSample(int index);
void SoundPlay(int index, bool loop);
void SoundStop(int index);
void SoundStopAll();
bool SoundIsPlaying(int index);
void SoundVolume(int index, double volume, double fadeMs);
void SoundPan(int index, double pan);
void SoundGlobalVolume(double volume);
void SoundTempo(double factor);
void SoundEffectSet(int index, int bits);
// Sets the parameters of one effect of the sound when its bit is set.
void SoundEffectParams(int index, int effect, const float* values);
// Kind 2 sounds only; others ignore it.
void SoundSpace(int index, const std::function<void(R3DSettings&)>& change);
// Releases the loaded sample; the sound keeps its data.
void SoundDiscard(int index);
