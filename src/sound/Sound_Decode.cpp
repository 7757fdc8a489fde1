#include "sound/Sound_Decode.h"

#include <fluidsynth.h>
#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "code/Code_Memory.h"

namespace {

// ---- libsndfile from memory ---------------------------------------------------

struct RMemoryFile {
  const uint8_t* data;
  sf_count_t size;
  sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<RMemoryFile*>(user)->size; }
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<RMemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
  f->pos = std::clamp<sf_count_t>(base + offset, 0, f->size);
  return f->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<RMemoryFile*>(user);
  sf_count_t n = std::clamp<sf_count_t>(count, 0, f->size - f->pos);
  std::memcpy(ptr, f->data + f->pos, size_t(n));
  f->pos += n;
  return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<RMemoryFile*>(user)->pos; }

// Keeps at most two channels: more are folded into the first two.
void AppendFrames(const std::vector<int16_t>& in, int inChannels, int64_t frames, RPcm& out) {
  for (int64_t i = 0; i < frames; ++i) {
    const int16_t* f = &in[size_t(i * inChannels)];
    if (inChannels == 1) {
      out.samples.push_back(f[0]);
    } else {
      out.samples.push_back(f[0]);
      out.samples.push_back(f[1]);
    }
  }
}

bool DecodeSndfile(const uint8_t* data, size_t size, RPcm& out, std::string& error, int maxSeconds) {
  SF_VIRTUAL_IO io = {MemLength, MemSeek, MemRead, MemWrite, MemTell};
  RMemoryFile file{data, sf_count_t(size)};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!sf) {
    error = "not a sound file this runner can read (" + std::string(sf_strerror(nullptr)) + ")";
    return false;
  }
  std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> guard(sf, sf_close);
  if (info.channels < 1 || info.channels > 64 || info.samplerate < 1000 || info.samplerate > 384000) {
    error = "the sound has " + std::to_string(info.channels) + " channels at " +
            std::to_string(info.samplerate) + " Hz, which cannot be played";
    return false;
  }
  out.rate = info.samplerate;
  out.channels = std::min(info.channels, 2);
  const int64_t maxFrames = int64_t(maxSeconds) * info.samplerate;
  std::vector<int16_t> chunk(size_t(4096) * size_t(info.channels));
  int64_t total = 0;
  while (total < maxFrames) {
    sf_count_t n = sf_readf_short(sf, chunk.data(), 4096);
    if (n <= 0) break;
    n = std::min<sf_count_t>(n, maxFrames - total);
    MemoryReserve(n * out.channels * 2, "a sound");
    AppendFrames(chunk, info.channels, n, out);
    total += n;
  }
  if (total == 0) {
    error = "the sound file holds no samples";
    return false;
  }
  return true;
}

// ---- MP3 ---------------------------------------------------------------------

bool DecodeMp3(const uint8_t* data, size_t size, RPcm& out, std::string& error, int maxSeconds) {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
  int err = 0;
  std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> h(mpg123_new(nullptr, &err), mpg123_delete);
  if (!h) {
    error = "the MP3 decoder could not start";
    return false;
  }
  mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(h.get());
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(h.get(), rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(h.get()) != MPG123_OK || mpg123_feed(h.get(), data, size) != MPG123_OK) {
    error = "the MP3 data is damaged";
    return false;
  }
  std::vector<unsigned char> buf(16384);
  int64_t maxSamples = 0;
  bool haveFormat = false;
  // Reads that give nothing, in a row, before the data counts as damaged.
  int idle = 0;
  while (idle < 1000) {
    size_t done = 0;
    int r = mpg123_read(h.get(), buf.data(), buf.size(), &done);
    idle = done > 0 ? 0 : idle + 1;
    if (r == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, enc = 0;
      mpg123_getformat(h.get(), &rate, &channels, &enc);
      if (haveFormat && (rate != out.rate || channels != out.channels)) break;
      out.rate = int(rate);
      out.channels = channels;
      maxSamples = int64_t(maxSeconds) * rate * channels;
      haveFormat = true;
    }
    if (done > 0 && haveFormat) {
      size_t n = std::min<size_t>(done / 2, size_t(maxSamples - int64_t(out.samples.size())));
      MemoryReserve(int64_t(n) * 2, "a sound");
      const auto* s = reinterpret_cast<const int16_t*>(buf.data());
      out.samples.insert(out.samples.end(), s, s + n);
      if (int64_t(out.samples.size()) >= maxSamples) break;
    }
    if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
  }
  if (!haveFormat || out.samples.empty()) {
    error = "the MP3 data is damaged";
    return false;
  }
  out.samples.resize(out.samples.size() - out.samples.size() % size_t(out.channels));
  return true;
}

// ---- MIDI --------------------------------------------------------------------

void QuietLog(int, const char*, void*) {}

// The SoundFont takes far longer to load than a song to render: it is read
// once, by a synthesizer kept for that, and lent to a fresh synthesizer for
// every song, so each song renders from the same silent start.
class CMidiInstruments {
 public:
  CMidiInstruments() {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, QuietLog, nullptr);
    settings_ = new_fluid_settings();
    fluid_settings_setnum(settings_, "synth.sample-rate", 44100.0);
    fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
    fluid_settings_setint(settings_, "synth.reverb.active", 1);
    // FluidSynth's own default (0.2) leaves General MIDI music some 20 dB
    // below full scale, far quieter than the recorded sounds beside it.
    fluid_settings_setnum(settings_, "synth.gain", 0.6);
    owner_ = new_fluid_synth(settings_);
    const int id = owner_ ? fluid_synth_sfload(owner_, kMidiSoundFont, 1) : FLUID_FAILED;
    if (id != FLUID_FAILED) font_ = fluid_synth_get_sfont_by_id(owner_, id);
  }
  ~CMidiInstruments() {
    if (owner_) delete_fluid_synth(owner_);
    delete_fluid_settings(settings_);
  }
  // A synthesizer playing the SoundFont, or null when it could not be read.
  fluid_synth_t* NewSynth() const {
    if (!font_) return nullptr;
    fluid_synth_t* synth = new_fluid_synth(settings_);
    if (synth) {
      fluid_synth_add_sfont(synth, font_);
      fluid_synth_program_reset(synth);
    }
    return synth;
  }
  void DeleteSynth(fluid_synth_t* synth) const {
    fluid_synth_remove_sfont(synth, font_);
    delete_fluid_synth(synth);
  }

 private:
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* owner_ = nullptr;
  fluid_sfont_t* font_ = nullptr;
};

bool DecodeMidi(const uint8_t* data, size_t size, RPcm& out, std::string& error, double tempo,
                int maxSeconds) {
  static const CMidiInstruments instruments;
  auto release = [](fluid_synth_t* s) { instruments.DeleteSynth(s); };
  std::unique_ptr<fluid_synth_t, decltype(release)> synth(instruments.NewSynth(), release);
  if (!synth) {
    error = std::string("the MIDI instruments (") + kMidiSoundFont + ") could not be loaded";
    return false;
  }
  std::unique_ptr<fluid_player_t, void (*)(fluid_player_t*)> player(new_fluid_player(synth.get()),
                                                                    delete_fluid_player);
  if (!player || fluid_player_add_mem(player.get(), data, size) != FLUID_OK ||
      fluid_player_play(player.get()) != FLUID_OK) {
    error = "the MIDI data is damaged";
    return false;
  }
  fluid_player_set_tempo(player.get(), FLUID_PLAYER_TEMPO_INTERNAL, tempo);
  out.rate = 44100;
  out.channels = 2;
  constexpr int kBlock = 1024;
  const int64_t maxFrames = int64_t(maxSeconds) * out.rate;
  // The player reports the end only seconds after the last event: the music
  // is over when every event is played and every note has died away; the
  // reverb rings on for a moment.
  int64_t tail = out.rate / 4;
  while (int64_t(out.samples.size()) / 2 < maxFrames && tail > 0) {
    const bool over = fluid_player_get_status(player.get()) != FLUID_PLAYER_PLAYING ||
                      (fluid_player_get_current_tick(player.get()) >= fluid_player_get_total_ticks(player.get()) &&
                       fluid_synth_get_active_voice_count(synth.get()) == 0);
    if (over) tail -= kBlock;
    size_t at = out.samples.size();
    MemoryReserve(kBlock * 4, "a sound");
    out.samples.resize(at + kBlock * 2);
    fluid_synth_write_s16(synth.get(), kBlock, &out.samples[at], 0, 2, &out.samples[at], 1, 2);
    // The player reads the tracks in its first block; damaged data leaves none.
    if (at == 0 && fluid_player_get_total_ticks(player.get()) <= 0) {
      error = "the MIDI data is damaged";
      return false;
    }
  }
  return true;
}

}  // namespace

SoundFormat DetectSoundFormat(const uint8_t* data, size_t size) {
  if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) return SoundFormat::Midi;
  if (size >= 3 && std::memcmp(data, "ID3", 3) == 0) return SoundFormat::Mp3;
  // An MPEG audio frame: eleven set sync bits, a layer, a bit rate index not 15.
  if (size >= 4 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0 && (data[1] & 0x06) != 0 &&
      (data[2] & 0xF0) != 0xF0)
    return SoundFormat::Mp3;
  if (size >= 4) return SoundFormat::Sndfile;
  return SoundFormat::Unknown;
}

bool DecodeSound(const uint8_t* data, size_t size, RPcm& out, std::string& error, double midiTempo,
                 int maxSeconds) {
  out = RPcm();
  switch (DetectSoundFormat(data, size)) {
    case SoundFormat::Sndfile: return DecodeSndfile(data, size, out, error, maxSeconds);
    case SoundFormat::Mp3: return DecodeMp3(data, size, out, error, maxSeconds);
    case SoundFormat::Midi: return DecodeMidi(data, size, out, error, midiTempo, maxSeconds);
    case SoundFormat::Unknown: break;
  }
  error = size == 0 ? "the sound has no data" : "not a sound file this runner can read";
  return false;
}
