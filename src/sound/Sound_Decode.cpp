/*
 * Decodes stored sound bytes into interleaved 16-bit PCM. DetectSoundFormat picks libsndfile,
 * mpg123 or FluidSynth from the leading bytes. OpenSoundStream copies the bytes into a matching
 * CSoundStream that decodes on demand, and DecodeSound drains such a stream into one buffer up to
 * a time limit. MIDI goes through one shared SoundFont: the FluidSynth library and font load on
 * the first song, and each song gets a fresh synthesizer borrowing that font.
 */
#include "sound/Sound_Decode.h"

#include <fluidsynth.h>
#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "code/Code_Memory.h"
#include "platform/Platform_Library.h"

namespace {

// ---- libsndfile from memory ---------------------------------------------------

struct RMemoryFile {
  const uint8_t* data;
  sf_count_t size;
  sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) { return static_cast<RMemoryFile*>(user)->size; }
// The base follows whence; the result is clamped into 0..size, so a seek of -10 from position 4
// lands at 0.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<RMemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
  f->pos = std::clamp<sf_count_t>(base + offset, 0, f->size);
  return f->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
  auto* f = static_cast<RMemoryFile*>(user);
  // Reads stop at the end of the buffer: with 100 bytes and position 90, a request for 50 returns
  // 10, and later ones return 0.
  sf_count_t n = std::clamp<sf_count_t>(count, 0, f->size - f->pos);
  std::memcpy(ptr, f->data + f->pos, size_t(n));
  f->pos += n;
  return n;
}
// The data is read-only, so writes report nothing written.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<RMemoryFile*>(user)->pos; }

// Keeps at most two channels: more are folded into the first two.
void FoldChannels(const int16_t* in, int inChannels, int frames, int16_t* out) {
  // Keeps channel 0 and, when present, channel 1 of each frame; any further channels are skipped
  // by stepping inChannels samples per frame.
  for (int i = 0; i < frames; ++i) {
    const int16_t* f = in + size_t(i) * size_t(inChannels);
    *out++ = f[0];
    if (inChannels > 1) *out++ = f[1];
  }
}

class CSndfileStream final : public CSoundStream {
 public:
  explicit CSndfileStream(std::vector<uint8_t> data) : data_(std::move(data)) {}
  ~CSndfileStream() override {
    if (sf_) sf_close(sf_);
  }
  bool Open(std::string& error) {
    // The virtual file points into data_, which this object owns, so it is set here rather than
    // from the constructor's argument.
    file_ = {data_.data(), sf_count_t(data_.size())};
    sf_ = sf_open_virtual(&io_, SFM_READ, &info_, &file_);
    if (!sf_) {
      error = "not a sound file this runner can read (" + std::string(sf_strerror(nullptr)) + ")";
      return false;
    }
    // Channel counts outside 1..64 and rates outside 1000..384000 Hz are refused before any
    // decoding.
    if (info_.channels < 1 || info_.channels > 64 || info_.samplerate < 1000 || info_.samplerate > 384000) {
      error = "the sound has " + std::to_string(info_.channels) + " channels at " +
              std::to_string(info_.samplerate) + " Hz, which cannot be played";
      return false;
    }
    rate_ = info_.samplerate;
    // Output has at most two channels, while chunk_ holds kChunk frames in the file's own channel
    // count.
    channels_ = std::min(info_.channels, 2);
    chunk_.resize(size_t(kChunk) * size_t(info_.channels));
    return true;
  }
  int Read(int16_t* out, int frames) override {
    int done = 0;
    while (done < frames) {
      // Decodes at most kChunk frames per pass. A 10000-frame request reads 4096, 4096, then 1808,
      // each folded into out at the position of the output channel count.
      const sf_count_t n = sf_readf_short(sf_, chunk_.data(), std::min(frames - done, kChunk));
      if (n <= 0) break;
      FoldChannels(chunk_.data(), info_.channels, int(n), out + size_t(done) * size_t(channels_));
      done += int(n);
    }
    return done;
  }
  bool Rewind() override { return sf_seek(sf_, 0, SEEK_SET) == 0; }

 private:
  static constexpr int kChunk = 4096;
  std::vector<uint8_t> data_;
  RMemoryFile file_{nullptr, 0};
  SF_VIRTUAL_IO io_ = {MemLength, MemSeek, MemRead, MemWrite, MemTell};
  SF_INFO info_{};
  SNDFILE* sf_ = nullptr;
  std::vector<int16_t> chunk_;
};

// ---- MP3 ---------------------------------------------------------------------

class CMp3Stream final : public CSoundStream {
 public:
  explicit CMp3Stream(std::vector<uint8_t> data) : data_(std::move(data)) {}
  // Starts decoding from the first byte and learns the format.
  bool Start() {
    static std::once_flag once;
    // mpg123_init runs once per process, however many streams start.
    std::call_once(once, [] { mpg123_init(); });
    int err = 0;
    // A fresh handle on every start, Rewind included, with leftover samples and the end flag
    // cleared.
    h_.reset(mpg123_new(nullptr, &err));
    pending_.clear();
    ended_ = false;
    if (!h_) return false;
    mpg123_param(h_.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Only signed 16-bit mono or stereo at the listed rates is accepted, so decoded samples always
    // match the int16_t buffers below.
    mpg123_format_none(h_.get());
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
      mpg123_format(h_.get(), rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The whole file is fed at once; reads then decode from that feed.
    if (mpg123_open_feed(h_.get()) != MPG123_OK || mpg123_feed(h_.get(), data_.data(), data_.size()) != MPG123_OK)
      return false;
    // Decoding begins with the format, usually before any sample.
    std::vector<unsigned char> buf(16384);
    for (int idle = 0; idle < kMaxIdle; ++idle) {
      size_t done = 0;
      const int r = mpg123_read(h_.get(), buf.data(), buf.size(), &done);
      // The first read that reports a format or yields samples fixes rate and channels; those
      // samples are kept in pending_ (done is in bytes, so done / 2 samples).
      if (r == MPG123_NEW_FORMAT || done > 0) {
        long rate = 0;
        int channels = 0, enc = 0;
        if (mpg123_getformat(h_.get(), &rate, &channels, &enc) != MPG123_OK) return false;
        // After a rewind the format must equal the first one, because the device stream was opened
        // with it.
        if (known_ && (rate != rate_ || channels != channels_)) return false;
        rate_ = int(rate);
        channels_ = channels;
        known_ = true;
        const auto* p = reinterpret_cast<const int16_t*>(buf.data());
        pending_.assign(p, p + done / 2);
        return true;
      }
      // Any result other than OK or a new format ends the start as failed, as do kMaxIdle empty
      // reads.
      if (r != MPG123_OK) return false;
    }
    return false;
  }
  int Read(int16_t* out, int frames) override {
    const size_t want = size_t(frames) * size_t(channels_);
    std::vector<unsigned char> buf(16384);
    int idle = 0;
    // Decodes until the request is covered, the data has ended, or kMaxIdle reads in a row yield
    // nothing; any read with samples resets that count.
    while (pending_.size() < want && !ended_ && idle < kMaxIdle) {
      size_t done = 0;
      const int r = mpg123_read(h_.get(), buf.data(), buf.size(), &done);
      idle = done > 0 ? 0 : idle + 1;
      const auto* p = reinterpret_cast<const int16_t*>(buf.data());
      pending_.insert(pending_.end(), p, p + done / 2);
      // A change of format mid-way ends the sound there.
      if (r == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, enc = 0;
        mpg123_getformat(h_.get(), &rate, &channels, &enc);
        if (rate != rate_ || channels != channels_) ended_ = true;
      } else if (r != MPG123_OK) {
        ended_ = true;
      }
    }
    // Only whole frames go out. With two channels, 4097 pending samples and 8192 wanted, 4096
    // samples, that is 2048 frames, are copied and one stays for the next call.
    const size_t n = std::min(want, pending_.size() - pending_.size() % size_t(channels_));
    std::copy(pending_.begin(), pending_.begin() + std::ptrdiff_t(n), out);
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(n));
    return int(n / size_t(channels_));
  }
  bool Rewind() override { return Start(); }

 private:
  // Reads that give nothing, in a row, before the data counts as ended.
  static constexpr int kMaxIdle = 1000;
  std::vector<uint8_t> data_;
  std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> h_{nullptr, mpg123_delete};
  std::vector<int16_t> pending_;
  bool known_ = false;
  bool ended_ = false;
};

// ---- MIDI --------------------------------------------------------------------

// FluidSynth is loaded with the first MIDI song, not with the runner: linked
// in, it and what it brings cost every start time and about 10 MB.
#define LUDORA_MIDI_FUNCTIONS(X)                                                                  \
  X(delete_fluid_player) X(delete_fluid_settings) X(delete_fluid_synth) X(fluid_player_add_mem)   \
  X(fluid_player_get_current_tick) X(fluid_player_get_status) X(fluid_player_get_total_ticks)     \
  X(fluid_player_play) X(fluid_player_set_tempo) X(fluid_set_log_function) X(fluid_settings_setint) \
  X(fluid_settings_setnum) X(fluid_synth_add_sfont) X(fluid_synth_get_active_voice_count)          \
  X(fluid_synth_get_sfont_by_id) X(fluid_synth_program_reset) X(fluid_synth_remove_sfont)          \
  X(fluid_synth_sfload) X(fluid_synth_write_s16) X(new_fluid_player) X(new_fluid_settings)          \
  X(new_fluid_synth)

struct RMidiLibrary {
// Declares, for each listed function, a null pointer with that function's own type.
#define LUDORA_MIDI_POINTER(name) decltype(&::name) name = nullptr;
  LUDORA_MIDI_FUNCTIONS(LUDORA_MIDI_POINTER)
#undef LUDORA_MIDI_POINTER
};
RMidiLibrary Fl;

// Loads the library and its functions; false when it or one of them is
// missing (called once, by the instruments).
bool LoadMidiLibrary() {
  std::string error;
  // Opens the library by its soname at run time.
  void* library = Platform::LibraryOpen(kMidiLibrary, error);
  if (!library) return false;
  bool all = true;
#define LUDORA_MIDI_FIND(name)                                                        \
  Fl.name = reinterpret_cast<decltype(Fl.name)>(Platform::LibrarySymbol(library, #name)); \
  all = all && Fl.name;
  // Looks up every listed symbol; one missing one makes the result false.
  LUDORA_MIDI_FUNCTIONS(LUDORA_MIDI_FIND)
#undef LUDORA_MIDI_FIND
  return all;
}

// Discards FluidSynth's log messages.
void QuietLog(int, const char*, void*) {}

// The SoundFont takes far longer to load than a song to render: it is read
// once, by a synthesizer kept for that, and lent to a fresh synthesizer for
// every song, so each song renders from the same silent start.
class CMidiInstruments {
 public:
  CMidiInstruments() {
    // Without the library settings_ and font_ stay null, so NewSynth returns null and MIDI songs
    // fail to start.
    if (!LoadMidiLibrary()) return;
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) Fl.fluid_set_log_function(level, QuietLog, nullptr);
    settings_ = Fl.new_fluid_settings();
    // 44100 Hz stereo matches the rate_ and channels_ defaults that CMidiStream reports without
    // setting them.
    Fl.fluid_settings_setnum(settings_, "synth.sample-rate", 44100.0);
    Fl.fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
    Fl.fluid_settings_setint(settings_, "synth.reverb.active", 1);
    // FluidSynth's own default (0.2) leaves General MIDI music some 20 dB
    // below full scale, far quieter than the recorded sounds beside it.
    Fl.fluid_settings_setnum(settings_, "synth.gain", 0.6);
    owner_ = Fl.new_fluid_synth(settings_);
    // The SoundFont is loaded only if the owner synthesizer was created; a failed load leaves
    // font_ null.
    const int id = owner_ ? Fl.fluid_synth_sfload(owner_, kMidiSoundFont, 1) : FLUID_FAILED;
    if (id != FLUID_FAILED) font_ = Fl.fluid_synth_get_sfont_by_id(owner_, id);
  }
  ~CMidiInstruments() {
    if (owner_) Fl.delete_fluid_synth(owner_);
    if (settings_) Fl.delete_fluid_settings(settings_);
  }
  // A synthesizer playing the SoundFont, or null when it could not be read.
  fluid_synth_t* NewSynth() const {
    if (!font_) return nullptr;
    fluid_synth_t* synth = Fl.new_fluid_synth(settings_);
    if (synth) {
      // Adds the shared font and resets programs so the channels pick up its presets.
      Fl.fluid_synth_add_sfont(synth, font_);
      Fl.fluid_synth_program_reset(synth);
    }
    return synth;
  }
  void DeleteSynth(fluid_synth_t* synth) const {
    // Removes the borrowed font before deleting the synthesizer, so the font stays with owner_.
    Fl.fluid_synth_remove_sfont(synth, font_);
    Fl.delete_fluid_synth(synth);
  }

 private:
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* owner_ = nullptr;
  fluid_sfont_t* font_ = nullptr;
};

const CMidiInstruments& Instruments() {
  // Built on the first call, so the library and SoundFont load with the first MIDI song; the
  // language makes this first construction happen once.
  static const CMidiInstruments instruments;
  return instruments;
}

class CMidiStream final : public CSoundStream {
 public:
  CMidiStream(std::vector<uint8_t> data, double tempo) : data_(std::move(data)), tempo_(tempo) {}
  ~CMidiStream() override { Stop(); }
  bool Start(std::string& error) {
    // Starting again first frees the previous player and synthesizer, which makes Rewind a full
    // restart.
    Stop();
    synth_ = Instruments().NewSynth();
    if (!synth_) {
      error = std::string("the MIDI instruments (") + kMidiSoundFont + ") could not be loaded";
      return false;
    }
    player_ = Fl.new_fluid_player(synth_);
    if (!player_ || Fl.fluid_player_add_mem(player_, data_.data(), data_.size()) != FLUID_OK ||
        Fl.fluid_player_play(player_) != FLUID_OK) {
      error = "the MIDI data is damaged";
      return false;
    }
    // The tempo factor is applied on every start, so a rewound song keeps the last one set.
    Fl.fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
    // The player reads the tracks in its first block; damaged data leaves none.
    first_.resize(kBlock * 2);
    // Renders kBlock frames into first_, left samples at even and right at odd positions, which
    // interleaves them.
    Fl.fluid_synth_write_s16(synth_, kBlock, first_.data(), 0, 2, first_.data(), 1, 2);
    if (Fl.fluid_player_get_total_ticks(player_) <= 0) {
      error = "the MIDI data is damaged";
      return false;
    }
    // A quarter second of rendering, 11025 frames at 44100 Hz, is allowed once the music is over.
    tail_ = rate_ / 4;
    return true;
  }
  int Read(int16_t* out, int frames) override {
    // The block rendered while starting comes first.
    int done = std::min(frames, int(first_.size() / 2));
    std::copy(first_.begin(), first_.begin() + std::ptrdiff_t(done) * 2, out);
    first_.erase(first_.begin(), first_.begin() + std::ptrdiff_t(done) * 2);
    // The player reports the end only seconds after the last event: the
    // music is over when every event is played and every note has died
    // away; the reverb rings on for a moment.
    while (synth_ && tail_ > 0 && done < frames) {
      // Over means the player stopped, or every tick is played and no voice sounds.
      const bool over = Fl.fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING ||
                        (Fl.fluid_player_get_current_tick(player_) >= Fl.fluid_player_get_total_ticks(player_) &&
                         Fl.fluid_synth_get_active_voice_count(synth_) == 0);
      const int n = std::min(kBlock, frames - done);
      // Only frames rendered after the music is over count down the tail. With 11025 frames and
      // blocks of 1024, eleven more blocks, 11264 frames, are rendered, and the next Read returns
      // 0.
      if (over) tail_ -= n;
      int16_t* at = out + size_t(done) * 2;
      Fl.fluid_synth_write_s16(synth_, n, at, 0, 2, at, 1, 2);
      done += n;
    }
    return done;
  }
  bool Rewind() override {
    std::string ignored;
    return Start(ignored);
  }
  void SetTempo(double factor) override {
    // Kept so a later Start applies it again.
    tempo_ = factor;
    if (player_) Fl.fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
  }

 private:
  static constexpr int kBlock = 1024;
  void Stop() {
    if (player_) Fl.delete_fluid_player(player_);
    if (synth_) Instruments().DeleteSynth(synth_);
    player_ = nullptr;
    synth_ = nullptr;
  }
  std::vector<uint8_t> data_;
  double tempo_;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  std::vector<int16_t> first_;
  int tail_ = 0;
};

}  // namespace

SoundFormat DetectSoundFormat(const uint8_t* data, size_t size) {
  // Checks the MIDI header, then an ID3 tag that marks MP3.
  if (size >= 4 && std::memcmp(data, "MThd", 4) == 0) return SoundFormat::Midi;
  if (size >= 3 && std::memcmp(data, "ID3", 3) == 0) return SoundFormat::Mp3;
  // An MPEG audio frame: eleven set sync bits, a layer, a bit rate index not 15.
  if (size >= 4 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0 && (data[1] & 0x06) != 0 &&
      (data[2] & 0xF0) != 0xF0)
    return SoundFormat::Mp3;
  // Any other data of four bytes or more is tried with libsndfile; shorter data is Unknown.
  if (size >= 4) return SoundFormat::Sndfile;
  return SoundFormat::Unknown;
}

std::unique_ptr<CSoundStream> OpenSoundStream(const uint8_t* data, size_t size, std::string& error,
                                              double midiTempo) {
  // The stream owns a copy, so the caller's buffer need not outlive it.
  std::vector<uint8_t> copy(data, data + size);
  switch (DetectSoundFormat(data, size)) {
    case SoundFormat::Sndfile: {
      auto s = std::make_unique<CSndfileStream>(std::move(copy));
      if (s->Open(error)) return s;
      return nullptr;
    }
    case SoundFormat::Mp3: {
      auto s = std::make_unique<CMp3Stream>(std::move(copy));
      if (s->Start()) return s;
      error = "the MP3 data is damaged";
      return nullptr;
    }
    case SoundFormat::Midi: {
      auto s = std::make_unique<CMidiStream>(std::move(copy), midiTempo);
      if (s->Start(error)) return s;
      return nullptr;
    }
    case SoundFormat::Unknown: break;
  }
  // No bytes gets its own reason; other unknown data the general one.
  error = size == 0 ? "the sound has no data" : "not a sound file this runner can read";
  return nullptr;
}

bool DecodeSound(const uint8_t* data, size_t size, RPcm& out, std::string& error, double midiTempo,
                 int maxSeconds) {
  out = RPcm();
  std::unique_ptr<CSoundStream> stream = OpenSoundStream(data, size, error, midiTempo);
  if (!stream) return false;
  out.rate = stream->Rate();
  out.channels = stream->Channels();
  // The frame limit follows the stream's rate: 600 seconds at 44100 Hz is 26460000 frames.
  const int64_t maxFrames = int64_t(maxSeconds) * out.rate;
  constexpr int kPiece = 4096;
  while (out.Frames() < maxFrames) {
    const int want = int(std::min<int64_t>(kPiece, maxFrames - out.Frames()));
    const size_t at = out.samples.size();
    // Called with the byte size of each piece, two bytes per sample, before the buffer grows.
    MemoryReserve(int64_t(want) * out.channels * 2, "a sound");
    out.samples.resize(at + size_t(want) * size_t(out.channels));
    const int n = stream->Read(&out.samples[at], want);
    // The buffer grows by a whole piece, then shrinks to the frames actually read; a read of 0
    // ends the loop.
    out.samples.resize(at + size_t(n) * size_t(out.channels));
    if (n == 0) break;
  }
  if (out.samples.empty()) {
    // A stream that opened but gave no samples fails too, with an MP3-specific reason for MP3
    // data.
    error = DetectSoundFormat(data, size) == SoundFormat::Mp3 ? "the MP3 data is damaged"
                                                               : "the sound file holds no samples";
    return false;
  }
  return true;
}
