// The audio engine on OpenAL Soft. A flat clip plays from one source while
// both channels have the same gain: a stereo clip with direct channels, a
// mono clip as one mono buffer at the listener (half the mixing of a stereo
// one), its gain raised by what OpenAL's centre panning takes away. Once the
// channel gains differ (the attenuation-only pan) its voices move, at the
// sample they had reached, onto a pair of sources playing one-sided buffers
// (the left channel alone, the right alone), each with its own exact gain.
// Mixing a pair costs twice a single source, so the pair is used only when
// needed. A stream always plays as a pair. A spatial clip is one mono buffer
// placed in OpenAL's 3D scene.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

#include "sound/Sound_Device.h"
#include "sound/Sound_Effects.h"

namespace {

// Voices of one clip that may sound at once; a further play takes the oldest.
constexpr int kVoicesPerClip = 8;

// ---- the effects on EFX ----------------------------------------------------------
//
// One row per effect, in chain order: the EFX effect that stands for it and
// how its parameters (Sound_Effects.h) become EFX's. EFX effects hang on
// auxiliary sends beside the dry signal, so an effect that reshapes the whole
// signal (gargle, equaliser, compressor, distortion) also mutes the dry path.
// docs/sound.md lists the same table.

struct REfxValue {
  ALenum param;
  float value;
  bool isInt;
};

struct REfxMapping {
  ALint type;
  bool replacesDry;
  // Fills the EFX values; slotGain is the level of the effect's output.
  std::vector<REfxValue> (*map)(const float* p, float& slotGain);
};

float Clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// Chorus and flanger share a shape: waveform 0 is a triangle there and 1 a
// sine, the other way round in EFX; phase steps of 90 degrees from -180.
std::vector<REfxValue> ModulatedDelay(const float* p, float& slotGain, ALenum base, float maxDelay) {
  slotGain = p[0] / 100;
  const ALenum waveform = base, phase = base + 1, rate = base + 2, depth = base + 3, feedback = base + 4,
               delay = base + 5;
  return {{waveform, p[4] >= 1 ? 0.0f : 1.0f, true},
          {phase, (p[6] - 2) * 90, true},
          {rate, Clampf(p[3], 0, 10), false},
          {depth, p[1] / 100, false},
          {feedback, Clampf(p[2] / 100, -1, 1), false},
          {delay, Clampf(p[5] / 1000, 0, maxDelay), false}};
}

const REfxMapping kEfxMap[kEffectCount] = {
    {AL_EFFECT_CHORUS, false,
     [](const float* p, float& g) { return ModulatedDelay(p, g, AL_CHORUS_WAVEFORM, 0.016f); }},
    // Two taps: the shorter delay first, the other after the difference, on
    // the side that asked for it; EFX's delays stop at 0.207 and 0.404 s.
    {AL_EFFECT_ECHO, false,
     [](const float* p, float& g) {
       g = p[0] / 100;
       const float first = std::min(p[2], p[3]) / 1000, gap = std::fabs(p[3] - p[2]) / 1000;
       const float spread = p[4] >= 1 ? (p[2] <= p[3] ? -1.0f : 1.0f) : 0.0f;
       return std::vector<REfxValue>{{AL_ECHO_DELAY, Clampf(first, 0, 0.207f), false},
                                     {AL_ECHO_LRDELAY, Clampf(gap, 0, 0.404f), false},
                                     {AL_ECHO_DAMPING, 0, false},
                                     {AL_ECHO_FEEDBACK, Clampf(p[1] / 100, 0, 0.99f), false},
                                     {AL_ECHO_SPREAD, spread, false}};
     }},
    {AL_EFFECT_FLANGER, false,
     [](const float* p, float& g) { return ModulatedDelay(p, g, AL_FLANGER_WAVEFORM, 0.004f); }},
    // Gargle as a ring modulator: rate as its frequency, triangle as sine.
    {AL_EFFECT_RING_MODULATOR, true,
     [](const float* p, float& g) {
       g = 1;
       return std::vector<REfxValue>{{AL_RING_MODULATOR_FREQUENCY, Clampf(p[0], 0, 8000), false},
                                     {AL_RING_MODULATOR_HIGHPASS_CUTOFF, 0, false},
                                     {AL_RING_MODULATOR_WAVEFORM, p[1] >= 1 ? 2.0f : 0.0f, true}};
     }},
    // One band of the four: the low-mid band up to 3 kHz, else the high-mid.
    {AL_EFFECT_EQUALIZER, true,
     [](const float* p, float& g) {
       g = 1;
       const float gain = Clampf(DbToGain(p[2]), 0.126f, 7.943f), width = Clampf(p[1] / 12, 0.01f, 1);
       const bool low = p[0] <= 3000;
       return std::vector<REfxValue>{
           {low ? AL_EQUALIZER_MID1_CENTER : AL_EQUALIZER_MID2_CENTER,
            low ? Clampf(p[0], 200, 3000) : Clampf(p[0], 1000, 8000), false},
           {low ? AL_EQUALIZER_MID1_GAIN : AL_EQUALIZER_MID2_GAIN, gain, false},
           {low ? AL_EQUALIZER_MID1_WIDTH : AL_EQUALIZER_MID2_WIDTH, width, false},
           {low ? AL_EQUALIZER_MID2_GAIN : AL_EQUALIZER_MID1_GAIN, 1, false}};
     }},
    {AL_EFFECT_REVERB, false,
     [](const float* p, float& g) {
       g = DbToGain(p[0] + p[1]);
       return std::vector<REfxValue>{{AL_REVERB_DECAY_TIME, Clampf(p[2] / 1000, 0.1f, 20), false},
                                     {AL_REVERB_DECAY_HFRATIO, Clampf(p[3], 0.1f, 2), false}};
     }},
    // EFX's compressor has only on and off: the output gain is kept.
    {AL_EFFECT_COMPRESSOR, true,
     [](const float* p, float& g) {
       g = DbToGain(p[0]);
       return std::vector<REfxValue>{{AL_COMPRESSOR_ONOFF, 1, true}};
     }},
    {AL_EFFECT_DISTORTION, true,
     [](const float* p, float& g) {
       g = 1;
       return std::vector<REfxValue>{{AL_DISTORTION_GAIN, Clampf(DbToGain(p[0]), 0.01f, 1), false},
                                     {AL_DISTORTION_EDGE, p[1] / 100, false},
                                     {AL_DISTORTION_EQCENTER, Clampf(p[2], 80, 24000), false},
                                     {AL_DISTORTION_EQBANDWIDTH, Clampf(p[3], 80, 24000), false},
                                     {AL_DISTORTION_LOWPASS_CUTOFF, Clampf(p[4], 80, 24000), false}};
     }},
    {AL_EFFECT_REVERB, false, [](const float*, float& g) {
       g = 1;
       return std::vector<REfxValue>{};
     }},
};

struct RVoice {
  ALuint source[2] = {0, 0};  // a spatial clip uses only the first
  bool paired = false;        // both sources play, one channel each
};

// A piece of a stream: its two one-sided buffers.
struct RPiece {
  ALuint buffer[2] = {0, 0};
  int frames = 0;
};

struct RClip {
  bool used = false;
  bool spatial = false;
  bool stream = false;
  bool mono = false;  // flat, and its single source plays a mono buffer
  int rate = 44100, channels = 2;
  std::deque<RPiece> queue;
  // Flat: the left channel alone, the right alone, both (or mono); spatial: mono.
  ALuint buffer[3] = {0, 0, 0};
  std::vector<RVoice> voices;
  int nextVoice = 0;
  float gain[2] = {1, 1};
  R3DSettings settings;
  ALuint slots[kEffectCount] = {};
  ALuint effects[kEffectCount] = {};
  bool dryMuted = false;
};

class COpenALDevice final : public CSoundDevice {
 public:
  COpenALDevice(ALCdevice* device, ALCcontext* context, bool loopback, int rate, float centreGain)
      : device_(device), context_(context), loopback_(loopback), rate_(rate), centreGain_(centreGain) {
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
    efx_ = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
    if (efx_) LoadEfx();
  }
  ~COpenALDevice() override {
    for (size_t i = 0; i < clips_.size(); ++i)
      if (clips_[i].used) FreeClip(int(i));
    if (muteFilter_) alDeleteFilters_(1, &muteFilter_);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  int OpenStream(int rate, int channels) override {
    if (channels < 1 || channels > 2) return -1;
    const int id = NewClip();
    RClip& c = clips_[size_t(id)];
    c.stream = true;
    c.rate = rate;
    c.channels = channels;
    RVoice v;
    alGetError();
    alGenSources(2, v.source);
    if (alGetError() != AL_NO_ERROR) return -1;
    for (ALuint s : v.source) {
      alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    c.voices.push_back(v);
    c.used = true;
    ApplyVoice(c, c.voices[0]);
    return id;
  }

  void QueueStream(int clip, const int16_t* frames, int count) override {
    RClip* c = Clip(clip);
    if (!c || !c->stream || count <= 0) return;
    RPiece piece;
    piece.frames = count;
    alGetError();
    alGenBuffers(2, piece.buffer);
    if (!FillSides(piece.buffer, frames, count, c->channels, c->rate)) {
      alDeleteBuffers(2, piece.buffer);
      return;
    }
    for (int ch = 0; ch < 2; ++ch) alSourceQueueBuffers(c->voices[0].source[ch], 1, &piece.buffer[ch]);
    c->queue.push_back(piece);
  }

  int64_t StreamQueued(int clip) override {
    RClip* c = Clip(clip);
    if (!c || !c->stream) return 0;
    ALint done[2] = {0, 0};
    for (int ch = 0; ch < 2; ++ch) alGetSourcei(c->voices[0].source[ch], AL_BUFFERS_PROCESSED, &done[ch]);
    for (int n = std::min(done[0], done[1]); n > 0 && !c->queue.empty(); --n) {
      RPiece& p = c->queue.front();
      for (int ch = 0; ch < 2; ++ch) alSourceUnqueueBuffers(c->voices[0].source[ch], 1, &p.buffer[ch]);
      alDeleteBuffers(2, p.buffer);
      c->queue.pop_front();
    }
    int64_t frames = 0;
    for (const RPiece& p : c->queue) frames += p.frames;
    return frames;
  }

  int LoadClip(const RPcm& pcm, bool spatial) override {
    if (pcm.samples.empty() || pcm.channels < 1 || pcm.channels > 2) return -1;
    const int id = NewClip();
    RClip& c = clips_[size_t(id)];
    c.spatial = spatial;
    const int64_t frames = pcm.Frames();
    alGetError();
    if (spatial) {
      std::vector<int16_t> mono(static_cast<size_t>(frames));
      for (int64_t i = 0; i < frames; ++i)
        mono[size_t(i)] = pcm.channels == 1 ? pcm.samples[size_t(i)]
                                            : int16_t((pcm.samples[size_t(2 * i)] + pcm.samples[size_t(2 * i + 1)]) / 2);
      alGenBuffers(1, c.buffer);
      alBufferData(c.buffer[0], AL_FORMAT_MONO16, mono.data(), ALsizei(mono.size() * 2), pcm.rate);
    } else {
      alGenBuffers(3, c.buffer);
      FillSides(c.buffer, pcm.samples.data(), frames, pcm.channels, pcm.rate);
      c.mono = pcm.channels == 1 && centreGain_ > 0;
      if (c.mono) {
        alBufferData(c.buffer[2], AL_FORMAT_MONO16, pcm.samples.data(), ALsizei(frames * 2), pcm.rate);
      } else {
        std::vector<int16_t> both(size_t(frames) * 2);
        for (int64_t i = 0; i < frames; ++i)
          for (int ch = 0; ch < 2; ++ch)
            both[size_t(2 * i + ch)] = pcm.samples[size_t(i * pcm.channels + (pcm.channels == 1 ? 0 : ch))];
        alBufferData(c.buffer[2], AL_FORMAT_STEREO16, both.data(), ALsizei(both.size() * 2), pcm.rate);
      }
    }
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(spatial ? 1 : 3, c.buffer);
      return -1;
    }
    c.used = true;
    return id;
  }

  void FreeClip(int clip) override {
    RClip* c = Clip(clip);
    if (!c) return;
    Stop(clip);
    for (RVoice& v : c->voices) {
      alSourceStopv(Owned(*c), v.source);
      alDeleteSources(Owned(*c), v.source);
    }
    if (!c->stream) alDeleteBuffers(c->spatial ? 1 : 3, c->buffer);
    if (efx_) {
      for (int e = 0; e < kEffectCount; ++e) {
        if (c->slots[e]) alDeleteAuxiliaryEffectSlots_(1, &c->slots[e]);
        if (c->effects[e]) alDeleteEffects_(1, &c->effects[e]);
      }
    }
    *c = RClip();
  }

  void Play(int clip, bool loop) override {
    RClip* c = Clip(clip);
    if (!c) return;
    // A stream loops by being fed again from its start.
    if (c->stream) {
      alSourcePlayv(2, c->voices[0].source);
      return;
    }
    RVoice* v = FreeVoice(*c);
    if (!v) return;
    for (int i = 0; i < Owned(*c); ++i) alSourceRewind(v->source[i]);
    if (!c->spatial) Configure(*c, *v, Unequal(*c));
    for (int i = 0; i < Owned(*c); ++i) alSourcei(v->source[i], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ApplyVoice(*c, *v);
    alSourcePlayv(Playing(*c, *v), v->source);
  }

  void Stop(int clip) override {
    RClip* c = Clip(clip);
    if (!c) return;
    for (RVoice& v : c->voices) alSourceStopv(Owned(*c), v.source);
    if (!c->stream) return;
    // A stopped stream lets go of everything it had queued.
    for (ALuint s : c->voices[0].source) alSourcei(s, AL_BUFFER, 0);
    for (RPiece& p : c->queue) alDeleteBuffers(2, p.buffer);
    c->queue.clear();
  }

  bool IsPlaying(int clip) override {
    RClip* c = Clip(clip);
    if (!c) return false;
    for (RVoice& v : c->voices) {
      ALint state = 0;
      alGetSourcei(v.source[0], AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING) return true;
    }
    return false;
  }

  void SetGains(int clip, float left, float right) override {
    RClip* c = Clip(clip);
    if (!c) return;
    c->gain[0] = left;
    c->gain[1] = right;
    for (RVoice& v : c->voices) {
      if (!c->spatial && !c->stream && v.paired != Unequal(*c)) Regroup(*c, v);
      ApplyVoice(*c, v);
    }
  }

  void Set3D(int clip, const R3DSettings& s) override {
    RClip* c = Clip(clip);
    if (!c || !c->spatial) return;
    c->settings = s;
    for (RVoice& v : c->voices) ApplyVoice(*c, v);
  }

  void SetEffects(int clip, int bits, const std::vector<std::vector<float>>& params) override {
    RClip* c = Clip(clip);
    if (!c || !efx_) return;
    for (int e = 0; e < kEffectCount; ++e) {
      const bool on = (bits & kEffects[e].bit) != 0;
      if (!on) {
        if (c->slots[e]) alAuxiliaryEffectSloti_(c->slots[e], AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        continue;
      }
      if (!c->slots[e]) {
        alGenAuxiliaryEffectSlots_(1, &c->slots[e]);
        alGenEffects_(1, &c->effects[e]);
      }
      alEffecti_(c->effects[e], AL_EFFECT_TYPE, kEfxMap[e].type);
      float values[kMaxEffectParams] = {};
      for (int i = 0; i < kEffects[e].paramCount; ++i)
        values[i] = size_t(e) < params.size() && size_t(i) < params[size_t(e)].size() ? params[size_t(e)][size_t(i)]
                                                                                     : kEffects[e].params[i].init;
      float slotGain = 1;
      for (const REfxValue& v : kEfxMap[e].map(values, slotGain)) {
        if (v.isInt)
          alEffecti_(c->effects[e], v.param, int(v.value));
        else
          alEffectf_(c->effects[e], v.param, v.value);
      }
      alAuxiliaryEffectSloti_(c->slots[e], AL_EFFECTSLOT_EFFECT, ALint(c->effects[e]));
      alAuxiliaryEffectSlotf_(c->slots[e], AL_EFFECTSLOT_GAIN, Clampf(slotGain, 0, 1));
    }
    c->dryMuted = false;
    for (int e = 0; e < kEffectCount; ++e)
      if ((bits & kEffects[e].bit) && kEfxMap[e].replacesDry) c->dryMuted = true;
    for (RVoice& v : c->voices) ApplyVoice(*c, v);
  }

  void SetMasterGain(float gain) override { alListenerf(AL_GAIN, gain); }
  bool IsLoopback() const override { return loopback_; }
  void Render(float* out, int frames) override {
    if (loopback_ && render_ && frames > 0) render_(device_, out, frames);
  }
  int Rate() const override { return rate_; }

 private:
  int NewClip() {
    int id = 0;
    while (id < int(clips_.size()) && clips_[size_t(id)].used) ++id;
    if (id == int(clips_.size())) clips_.emplace_back();
    clips_[size_t(id)] = RClip();
    return id;
  }

  // The two buffers of a flat clip: the left channel alone, then the right
  // alone (a mono sound gives both the same samples).
  static bool FillSides(ALuint buffers[2], const int16_t* samples, int64_t frames, int channels, int rate) {
    std::vector<int16_t> side(size_t(frames) * 2, 0);
    for (int ch = 0; ch < 2; ++ch) {
      const int from = channels == 1 ? 0 : ch;
      std::fill(side.begin(), side.end(), 0);
      for (int64_t i = 0; i < frames; ++i) side[size_t(2 * i + ch)] = samples[size_t(i * channels + from)];
      alBufferData(buffers[ch], AL_FORMAT_STEREO16, side.data(), ALsizei(side.size() * 2), rate);
    }
    return alGetError() == AL_NO_ERROR;
  }

  RClip* Clip(int clip) {
    return clip >= 0 && clip < int(clips_.size()) && clips_[size_t(clip)].used ? &clips_[size_t(clip)] : nullptr;
  }

  // Sources a voice of the clip owns, and those that play.
  static int Owned(const RClip& c) { return c.spatial ? 1 : 2; }
  static int Playing(const RClip& c, const RVoice& v) { return c.spatial ? 1 : c.stream || v.paired ? 2 : 1; }
  static bool Unequal(const RClip& c) { return c.gain[0] != c.gain[1]; }

  // Gives a stopped voice of a flat clip one source or the pair.
  static void Configure(const RClip& c, RVoice& v, bool paired) {
    v.paired = paired;
    alSourcei(v.source[0], AL_BUFFER, ALint(paired ? c.buffer[0] : c.buffer[2]));
    alSourcei(v.source[1], AL_BUFFER, ALint(paired ? c.buffer[1] : 0));
  }

  // Moves a voice between one source and the pair, going on from the
  // sample it had reached.
  void Regroup(RClip& c, RVoice& v) {
    ALint state = 0, offset = 0, looping = 0;
    alGetSourcei(v.source[0], AL_SOURCE_STATE, &state);
    alGetSourcei(v.source[0], AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(v.source[0], AL_LOOPING, &looping);
    alSourceStopv(2, v.source);
    Configure(c, v, Unequal(c));
    for (int i = 0; i < 2; ++i) alSourcei(v.source[i], AL_LOOPING, looping);
    if (state != AL_PLAYING) return;
    ApplyVoice(c, v);
    for (int i = 0; i < Playing(c, v); ++i) alSourcei(v.source[i], AL_SAMPLE_OFFSET, offset);
    alSourcePlayv(Playing(c, v), v.source);
  }

  RVoice* FreeVoice(RClip& c) {
    const int n = Owned(c);
    for (RVoice& v : c.voices) {
      ALint state = 0;
      alGetSourcei(v.source[0], AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING) return &v;
    }
    if (int(c.voices.size()) < kVoicesPerClip) {
      RVoice v;
      alGetError();
      alGenSources(n, v.source);
      if (alGetError() == AL_NO_ERROR) {
        for (int i = 0; i < n; ++i) {
          if (c.spatial) alSourcei(v.source[i], AL_BUFFER, ALint(c.buffer[i]));
          if (!c.spatial) {
            alSourcei(v.source[i], AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
            alSourcei(v.source[i], AL_SOURCE_RELATIVE, AL_TRUE);
            if (c.mono) alSourcef(v.source[i], AL_MAX_GAIN, 1 / centreGain_);
          }
        }
        c.voices.push_back(v);
        return &c.voices.back();
      }
    }
    if (c.voices.empty()) return nullptr;
    RVoice* oldest = &c.voices[size_t(c.nextVoice % int(c.voices.size()))];
    c.nextVoice = (c.nextVoice + 1) % int(c.voices.size());
    alSourceStopv(n, oldest->source);
    return oldest;
  }

  void ApplyVoice(RClip& c, RVoice& v) {
    if (c.spatial) {
      const R3DSettings& s = c.settings;
      ALuint src = v.source[0];
      alSourcef(src, AL_GAIN, c.gain[0]);
      // The scene is left-handed (+z ahead); OpenAL's looks down -z.
      alSource3f(src, AL_POSITION, s.position[0], s.position[1], -s.position[2]);
      alSource3f(src, AL_VELOCITY, s.velocity[0], s.velocity[1], -s.velocity[2]);
      alSource3f(src, AL_DIRECTION, s.coneOrientation[0], s.coneOrientation[1], -s.coneOrientation[2]);
      alSourcef(src, AL_REFERENCE_DISTANCE, s.minDistance);
      alSourcef(src, AL_MAX_DISTANCE, s.maxDistance);
      alSourcef(src, AL_CONE_INNER_ANGLE, s.coneInside);
      alSourcef(src, AL_CONE_OUTER_ANGLE, s.coneOutside);
      alSourcef(src, AL_CONE_OUTER_GAIN, s.coneOutsideGain);
    } else {
      alSourcef(v.source[0], AL_GAIN, c.mono && !v.paired ? c.gain[0] / centreGain_ : c.gain[0]);
      alSourcef(v.source[1], AL_GAIN, c.gain[1]);
    }
    if (!efx_) return;
    const int n = c.spatial ? 1 : 2;
    for (int i = 0; i < n; ++i) alSourcei(v.source[i], AL_DIRECT_FILTER, ALint(c.dryMuted ? muteFilter_ : 0));
    int send = 0;
    for (int e = 0; e < kEffectCount && send < maxSends_; ++e) {
      if (!c.slots[e]) continue;
      for (int i = 0; i < n; ++i)
        alSource3i(v.source[i], AL_AUXILIARY_SEND_FILTER, ALint(c.slots[e]), send, AL_FILTER_NULL);
      ++send;
    }
    for (; send < maxSends_; ++send)
      for (int i = 0; i < n; ++i)
        alSource3i(v.source[i], AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, send, AL_FILTER_NULL);
  }

  void LoadEfx() {
#define LOAD(name) name##_ = reinterpret_cast<decltype(name##_)>(alGetProcAddress(#name))
    LOAD(alGenEffects);
    LOAD(alDeleteEffects);
    LOAD(alEffecti);
    LOAD(alEffectf);
    LOAD(alGenAuxiliaryEffectSlots);
    LOAD(alDeleteAuxiliaryEffectSlots);
    LOAD(alAuxiliaryEffectSloti);
    LOAD(alAuxiliaryEffectSlotf);
    LOAD(alGenFilters);
    LOAD(alDeleteFilters);
    LOAD(alFilteri);
    LOAD(alFilterf);
#undef LOAD
    efx_ = alGenEffects_ && alDeleteEffects_ && alEffecti_ && alEffectf_ && alGenAuxiliaryEffectSlots_ &&
           alDeleteAuxiliaryEffectSlots_ && alAuxiliaryEffectSloti_ && alAuxiliaryEffectSlotf_ &&
           alGenFilters_ && alDeleteFilters_ && alFilteri_ && alFilterf_;
    if (!efx_) return;
    // The dry path of a clip whose effect replaces the signal.
    alGenFilters_(1, &muteFilter_);
    alFilteri_(muteFilter_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    alFilterf_(muteFilter_, AL_LOWPASS_GAIN, 0);
    ALCint sends = 0;
    alcGetIntegerv(device_, ALC_MAX_AUXILIARY_SENDS, 1, &sends);
    maxSends_ = sends;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  bool loopback_;
  int rate_;
  float centreGain_;  // of a mono source at the listener; 0: play mono clips as stereo
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  bool efx_ = false;
  int maxSends_ = 0;
  std::vector<RClip> clips_;
  LPALGENEFFECTS alGenEffects_ = nullptr;
  LPALDELETEEFFECTS alDeleteEffects_ = nullptr;
  LPALEFFECTI alEffecti_ = nullptr;
  LPALEFFECTF alEffectf_ = nullptr;
  LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots_ = nullptr;
  LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots_ = nullptr;
  LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti_ = nullptr;
  LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf_ = nullptr;
  LPALGENFILTERS alGenFilters_ = nullptr;
  LPALDELETEFILTERS alDeleteFilters_ = nullptr;
  LPALFILTERI alFilteri_ = nullptr;
  LPALFILTERF alFilterf_ = nullptr;
  ALuint muteFilter_ = 0;
};

// The gain OpenAL's panning gives each channel of a mono source at the
// listener, measured on a loopback device set up as the game's device is
// (it depends on OpenAL's configuration); 0 when it cannot be measured or
// the channels differ.
float MeasureCentreGain(int rate) {
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  ALCdevice* device = open ? open(nullptr) : nullptr;
  if (!device) return 0;
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
  const ALCint attrs[] = {ALC_FREQUENCY,    rate,          ALC_HRTF_SOFT,        ALC_FALSE, ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0};
  ALCcontext* context = alcCreateContext(device, attrs);
  float gain = 0;
  if (context && render && alcMakeContextCurrent(context)) {
    constexpr int kFrames = 2048;
    const std::vector<int16_t> half(kFrames, 16384);
    ALuint buffer = 0, source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, half.data(), kFrames * 2, rate);
    alGenSources(1, &source);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcePlay(source);
    std::vector<float> out(kFrames * 2);
    render(device, out.data(), kFrames);
    // Well inside the buffer, past any start-up ramp.
    const float left = out[2 * kFrames / 2] * 2, right = out[2 * kFrames / 2 + 1] * 2;
    if (alGetError() == AL_NO_ERROR && left > 0.1f && left <= 1.5f && std::fabs(left - right) < 1e-4f) gain = left;
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
  }
  if (context) alcDestroyContext(context);
  alcCloseDevice(device);
  return gain;
}

}  // namespace

std::unique_ptr<CSoundDevice> OpenSoundDevice(bool loopback, std::string& error) {
  constexpr int kRate = 44100;
  // Every clip may send to one slot per effect kind.
  constexpr ALCint kSends = kEffectCount;
  float centreGain = MeasureCentreGain(kRate);
  ALCdevice* device = nullptr;
  if (loopback) {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open) {
      error = "OpenAL has no loopback device";
      return nullptr;
    }
    device = open(nullptr);
  } else {
    // Without a card the sound libraries explain it in a dozen lines of
    // their own; the player gets one line from the caller instead.
    std::fflush(stderr);
    const int saved = dup(2), null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, 2);
    device = alcOpenDevice(nullptr);
    if (saved >= 0 && null >= 0) dup2(saved, 2);
    if (null >= 0) close(null);
    if (saved >= 0) close(saved);
  }
  if (!device) {
    error = "no sound device could be opened";
    return nullptr;
  }
  std::vector<ALCint> attrs = {ALC_FREQUENCY, kRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_MAX_AUXILIARY_SENDS, kSends};
  if (loopback) {
    for (ALCint a : {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT})
      attrs.push_back(a);
  }
  attrs.push_back(0);
  ALCcontext* context = alcCreateContext(device, attrs.data());
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    error = "the sound device could not start";
    return nullptr;
  }
  // DirectSound's 3D model: distances attenuate as min / distance, held beyond the maximum.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // A listener's headphone filter would colour a mono source at its centre:
  // mono clips then play as stereo.
  ALCint hrtf = ALC_FALSE;
  if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF") == ALC_TRUE) alcGetIntegerv(device, ALC_HRTF_SOFT, 1, &hrtf);
  if (hrtf != ALC_FALSE) centreGain = 0;
  return std::make_unique<COpenALDevice>(device, context, loopback, kRate, centreGain);
}
