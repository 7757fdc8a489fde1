/*
 * Implements the game's sound functions over one global RSoundState. Each sound resource is lazily
 * loaded into a sample holding a device clip, with music and player sounds streamed and the rest
 * decoded whole; sampleOfSound maps resources to samples, and failed keeps unreadable ones from
 * being retried. PrepareSounds opens the device and preloads sounds, and SoundStepEnded runs after
 * every game step, feeding streams and advancing fades, and with a loopback device mixing the
 * step's frames into the capture. CloseSounds frees every clip before resetting the state.
 */
#include "sound/Sound_Main.h"

#include <algorithm>
#include <cstdio>

#include "code/Code_Error.h"
#include "platform/Platform.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Effects.h"
#include "sound/Sound_Level.h"

RSoundState SoundState;

void RSoundState::Reset() {
  // The capture is closed and the device dropped; clips are freed beforehand by CloseSounds.
  capture.Close();
  device.reset();
  samples.clear();
  sampleOfSound.clear();
  failed.clear();
  musicSample = playerSample = -1;
  masterMb = 0;
  tempo = 1;
  searchDirectory.clear();
  frameCarry = 0;
  lastClock = 0;
  preparing = false;
}

namespace {

RSoundState& S = SoundState;

RSoundSample* SampleAt(int sample) {
  // Out-of-range ids such as -1 and released slots give null, so callers can pass LoadSound's
  // result straight in.
  return sample >= 0 && sample < int(S.samples.size()) && S.samples[size_t(sample)].inUse
             ? &S.samples[size_t(sample)]
             : nullptr;
}

int& SampleSlot(int index) {
  // sampleOfSound and failed grow together, so failed[index] is valid whenever the slot is.
  if (index >= int(S.sampleOfSound.size())) {
    S.sampleOfSound.resize(size_t(index) + 1, -1);
    S.failed.resize(size_t(index) + 1, false);
  }
  return S.sampleOfSound[size_t(index)];
}

// A new sample takes the first free slot or a new one at the end.
int AllocateSample() {
  // Ids of live samples never move, because freed slots are reused in place.
  for (size_t i = 0; i < S.samples.size(); ++i)
    if (!S.samples[i].inUse) return int(i);
  S.samples.emplace_back();
  return int(S.samples.size()) - 1;
}

void ApplyGains(RSoundSample& s) {
  if (!S.device || s.clip < 0 || s.kind == kSoundPlayer) return;
  const double gain = MillibelsToGain(s.volumeMb);
  // A 3D clip gets equal gains, since position does its panning. For the rest, -2000 millibels
  // gives gain 0.1, and a pan of 1000 cuts the left to about 0.0316 while the right stays 0.1.
  const RChannelGains pan = s.kind == kSound3D ? RChannelGains{1, 1} : PanGains(s.panMb);
  S.device->SetGains(s.clip, float(gain * pan.left), float(gain * pan.right));
}

// Unreadable data is told once per sound: during preparation on stderr,
// while the game runs through its error reporting.
void ReportUnreadable(int index, const std::string& reason) {
  // Marked as failed, the sound is not tried again until SoundDiscard clears the mark.
  S.failed[size_t(index)] = true;
  const std::string text = "Cannot load sound " + Sounds.Name(index) + ": " + reason + ".";
  if (S.preparing)
    std::fprintf(stderr, "%s\n", text.c_str());
  else
    GameError(text);
}

int LoadSound(int index) {
  CSound* sound = Sounds.Get(index);
  if (!sound) return -1;
  int& slot = SampleSlot(index);
  // A sound already loaded returns its sample at once.
  if (slot >= 0) return slot;
  if (S.failed[size_t(index)] || !sound->hasData || sound->data.empty()) return -1;
  // Kinds outside 0..3 are clamped; music and player kinds stream, the others are decoded whole
  // into a clip.
  int kind = std::clamp(sound->kind, 0, 3);
  int clip = -1;
  std::unique_ptr<CSoundStream> stream;
  if (S.device && (kind == kSoundMusic || kind == kSoundPlayer)) {
    std::string reason;
    stream = OpenSoundStream(sound->data.data(), sound->data.size(), reason, S.tempo);
    if (!stream) {
      ReportUnreadable(index, reason);
      return -1;
    }
    clip = S.device->OpenStream(stream->Rate(), stream->Channels());
    if (clip < 0) {
      ReportUnreadable(index, "the sound device refused it");
      return -1;
    }
  } else if (S.device) {
    RPcm pcm;
    std::string reason;
    if (!DecodeSound(sound->data.data(), sound->data.size(), pcm, reason, S.tempo)) {
      ReportUnreadable(index, reason);
      return -1;
    }
    clip = S.device->LoadClip(pcm, kind == kSound3D);
    if (clip < 0) {
      ReportUnreadable(index, "the sound device refused it");
      return -1;
    }
  } else {
    // Without a device every sample is a player sample, and silent.
    kind = kSoundPlayer;
  }
  const int id = AllocateSample();
  RSoundSample& s = S.samples[size_t(id)];
  s = RSoundSample();
  s.inUse = true;
  s.kind = kind;
  s.clip = clip;
  s.stream = std::move(stream);
  s.effectParams = DefaultEffectParams();
  // The slot is set before the calls below, which reach this function again through the public
  // functions and then find the sample instead of loading a second one.
  slot = id;
  if (sound->effects > 0) SoundEffectSet(index, sound->effects);
  SoundVolume(index, sound->volume, 0);
  SoundPan(index, sound->pan);
  return id;
}

void StopSample(int id) {
  RSoundSample* s = SampleAt(id);
  if (!s) return;
  if (s->clip >= 0 && S.device) S.device->Stop(s->clip);
  s->streamActive = false;
  if (S.musicSample == id) S.musicSample = -1;
  if (S.playerSample == id) S.playerSample = -1;
}

void ReleaseSample(int id) {
  RSoundSample* s = SampleAt(id);
  if (!s) return;
  StopSample(id);
  if (s->clip >= 0 && S.device) S.device->FreeClip(s->clip);
  *s = RSoundSample();
}

// Keeps a second queued ahead of a stream that plays; a looping one starts
// over at its end. A stream that ran dry (the game stalled) goes on.
void FeedStream(RSoundSample& s) {
  if (!s.stream || !s.streamActive || !S.device || s.clip < 0) return;
  constexpr int kPiece = 4096;
  std::vector<int16_t> piece(size_t(kPiece) * size_t(s.stream->Channels()));
  int emptyReads = 0;
  // Keeps at least one second, Rate() frames, queued on the device.
  while (!s.streamEnded && S.device->StreamQueued(s.clip) < s.stream->Rate()) {
    const int n = s.stream->Read(piece.data(), kPiece);
    if (n > 0) {
      S.device->QueueStream(s.clip, piece.data(), n);
      emptyReads = 0;
    } else if (!s.streamLoop || ++emptyReads > 1 || !s.stream->Rewind()) {
      s.streamEnded = true;
    }
  }
  const int64_t queued = S.device->StreamQueued(s.clip);
  // Restarts the clip whenever frames wait and it is silent, as after an underrun; Play is never
  // told to loop, since the feeding does that.
  if (queued > 0 && !S.device->IsPlaying(s.clip))
    S.device->Play(s.clip, false);
  else if (queued == 0 && s.streamEnded)
    s.streamActive = false;
}

void FeedStreams() {
  for (RSoundSample& s : S.samples)
    if (s.inUse) FeedStream(s);
}

void AdvanceFades(double ms) {
  for (RSoundSample& s : S.samples) {
    if (!s.inUse || s.fadeMs <= 0) continue;
    s.fadeElapsedMs += ms;
    // Fades are linear in millibels: from -9600 to 0 over 1000 ms, 250 ms in gives -7200; at t =
    // 1, fadeMs 0 marks it done.
    const double t = std::min(1.0, s.fadeElapsedMs / s.fadeMs);
    s.volumeMb = s.fadeFrom + (s.fadeTo - s.fadeFrom) * t;
    if (t >= 1) s.fadeMs = 0;
    ApplyGains(s);
  }
}

}  // namespace

bool PrepareSounds() {
  S.Reset();
  // A headless run asks for a loopback device, which mixes only when asked.
  const bool headless = Platform::IsHeadless() || Platform::GetAutomation().headless;
  std::string reason;
  S.device = OpenSoundDevice(headless, reason);
  if (!S.device) std::fprintf(stderr, "No sound device detected. Sounds might not play.\n");
  const std::string& capture = Platform::GetAutomation().audioCapture;
  // The capture file opens only on a loopback device with a path given.
  if (S.device && S.device->IsLoopback() && !capture.empty() && !S.capture.Open(capture, S.device->Rate()))
    std::fprintf(stderr, "Cannot write the audio capture to %s.\n", capture.c_str());
  S.lastClock = Platform::ClockMicros();
  // While set, load errors go to stderr instead of the game's error reporting.
  S.preparing = true;
  for (int i = 0; i < Sounds.Count(); ++i)
    if (const CSound* sound = Sounds.Get(i); sound && sound->preload) LoadSound(i);
  S.preparing = false;
  // Returns true even without a device; sounds then stay silent.
  return true;
}

void CloseSounds() {
  for (size_t i = 0; i < S.samples.size(); ++i) ReleaseSample(int(i));
  S.Reset();
}

void SoundStepEnded(int roomSpeed) {
  if (!S.device) return;
  FeedStreams();
  if (!S.device->IsLoopback()) {
    const int64_t now = Platform::ClockMicros();
    // On a real device fades follow the wall clock since the last step.
    AdvanceFades(double(now - S.lastClock) / 1000.0);
    S.lastClock = now;
    return;
  }
  const int64_t speed = std::max(roomSpeed, 1);
  // Frames per step carry the remainder across steps: at 44100 Hz and speed 60 every step mixes
  // 735; at speed 31 each step mixes 1422 and the remainders add up, so 31 steps mix 44100 frames
  // in all. A speed below 1 counts as 1.
  S.frameCarry += S.device->Rate();
  const int frames = int(S.frameCarry / speed);
  S.frameCarry %= speed;
  std::vector<float> mix(size_t(frames) * 2);
  S.device->Render(mix.data(), frames);
  S.capture.Write(mix.data(), frames);
  AdvanceFades(1000.0 * frames / S.device->Rate());
}

bool SoundRender(float* out, int frames) {
  if (!S.device || !S.device->IsLoopback()) return false;
  // In pieces of a step at 30 steps a second, as the game would.
  const int piece = S.device->Rate() / 30;
  for (int done = 0; done < frames;) {
    const int n = std::min(piece, frames - done);
    FeedStreams();
    S.device->Render(out + size_t(done) * 2, n);
    AdvanceFades(1000.0 * n / S.device->Rate());
    done += n;
  }
  return true;
}

int SoundSample(int index) { return LoadSound(index); }

void SoundPlay(int index, bool loop) {
  const int id = LoadSound(index);
  RSoundSample* s = SampleAt(id);
  if (!s) return;
  // Music replaces the music that plays; the player holds one sound.
  if (s->kind == kSoundMusic) {
    // Stopping -1 does nothing, so the first music simply takes the place.
    StopSample(S.musicSample);
    S.musicSample = id;
  } else if (s->kind == kSoundPlayer) {
    StopSample(S.playerSample);
    S.playerSample = id;
  }
  if (s->clip < 0 || !S.device) return;
  if (s->stream) {
    S.device->Stop(s->clip);
    // A stream restarts from its beginning; a failed rewind marks it ended so it plays only what
    // was queued.
    s->streamEnded = !s->stream->Rewind();
    s->streamLoop = loop;
    s->streamActive = true;
    // Fed at once, so playing starts now and not at the next step.
    FeedStream(*s);
    return;
  }
  // For a clip, each call adds a voice on top of those already playing.
  S.device->Play(s->clip, loop);
}

void SoundStop(int index) {
  const int id = LoadSound(index);
  RSoundSample* s = SampleAt(id);
  if (!s) return;
  // The player stops only for the sound it holds.
  if (s->kind == kSoundPlayer && S.playerSample != id) return;
  StopSample(id);
}

void SoundStopAll() {
  for (size_t i = 0; i < S.samples.size(); ++i) StopSample(int(i));
}

bool SoundIsPlaying(int index) {
  const int id = LoadSound(index);
  RSoundSample* s = SampleAt(id);
  if (!s || s->clip < 0 || !S.device) return false;
  if (s->kind == kSoundPlayer && S.playerSample != id) return false;
  // A stream still plays while active and either data remains to read or frames wait in the queue.
  if (s->stream) return s->streamActive && (!s->streamEnded || S.device->StreamQueued(s->clip) > 0);
  return S.device->IsPlaying(s->clip);
}

void SoundVolume(int index, double volume, double fadeMs) {
  RSoundSample* s = SampleAt(LoadSound(index));
  if (!s || s->kind == kSoundPlayer) return;
  s->fadeFrom = s->volumeMb;
  // Volume 0.5 gives round(4800) - 9600, that is -4800 millibels.
  s->fadeTo = VolumeToMillibels(volume);
  s->fadeElapsedMs = 0;
  // A NaN or negative fade time sets the volume at once.
  s->fadeMs = std::isnan(fadeMs) ? 0 : std::max(0.0, fadeMs);
  if (s->fadeMs == 0) s->volumeMb = s->fadeTo;
  ApplyGains(*s);
}

void SoundPan(int index, double pan) {
  RSoundSample* s = SampleAt(LoadSound(index));
  if (!s || s->kind == kSoundPlayer) return;
  s->panMb = PanToMillibels(pan);
  ApplyGains(*s);
}

void SoundGlobalVolume(double volume) {
  S.masterMb = GlobalVolumeToMillibels(volume);
  // 10/11 maps to 0 millibels, a master gain of 1.
  if (S.device) S.device->SetMasterGain(float(MillibelsToGain(S.masterMb)));
}

void SoundTempo(double factor) {
  // Stored as well for streams opened later, which LoadSound starts at this tempo.
  S.tempo = ClampTempo(factor);
  for (RSoundSample& s : S.samples)
    if (s.inUse && s.stream) s.stream->SetTempo(S.tempo);
}

void SoundEffectSet(int index, int bits) {
  RSoundSample* s = SampleAt(LoadSound(index));
  if (!s || s->kind == kSoundPlayer) return;
  // A new chain starts from the effects' defaults.
  s->effects = std::max(bits, 0);
  s->effectParams = DefaultEffectParams();
  if (S.device && s->clip >= 0) S.device->SetEffects(s->clip, s->effects, s->effectParams);
}

void SoundEffectParams(int index, int effect, const float* values) {
  RSoundSample* s = SampleAt(LoadSound(index));
  if (!s || s->kind == kSoundPlayer || effect < 0 || effect >= kEffectCount) return;
  // Parameters are taken only for an effect the sample has switched on; out-of-range values leave
  // the stored ones unchanged.
  if (!(s->effects & kEffects[effect].bit)) return;
  if (!SetEffectParams(s->effectParams, effect, values)) return;
  if (S.device && s->clip >= 0) S.device->SetEffects(s->clip, s->effects, s->effectParams);
}

void SoundSpace(int index, const std::function<void(R3DSettings&)>& change) {
  RSoundSample* s = SampleAt(LoadSound(index));
  if (!s || s->kind != kSound3D) return;
  // The callback edits the settings kept on the sample, which then go to the device whole.
  change(s->space);
  if (S.device && s->clip >= 0) S.device->Set3D(s->clip, s->space);
}

void SoundDiscard(int index) {
  if (index < 0 || index >= int(S.sampleOfSound.size())) return;
  int& slot = S.sampleOfSound[size_t(index)];
  ReleaseSample(slot);
  slot = -1;
  // Clearing the failed mark lets the next use try to load the sound again.
  S.failed[size_t(index)] = false;
}
