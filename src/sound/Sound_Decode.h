// Turns the bytes of a stored sound file into PCM: wave, Ogg Vorbis and FLAC
// through libsndfile, MP3 through mpg123, standard MIDI files rendered by
// FluidSynth with the General MIDI SoundFont. A stream decodes piece by
// piece (music that plays for minutes); DecodeSound takes it whole. Damaged
// or unknown data gives a reason; no input makes it crash or run without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Interleaved signed 16-bit samples, one or two channels.
struct RPcm {
  int rate = 44100;
  int channels = 2;
  std::vector<int16_t> samples;
  int64_t Frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};

enum class SoundFormat { Unknown, Sndfile, Mp3, Midi };

// What the first bytes say the data is. Anything not recognised as MP3 or
// MIDI is left to libsndfile, which knows its own many formats.
SoundFormat DetectSoundFormat(const uint8_t* data, size_t size);

// Longest sound decoded, in seconds: a bigger file is cut there.
constexpr int kMaxSoundSeconds = 600;
// Where the General MIDI instruments come from.
constexpr const char* kMidiSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// The synthesizer that plays MIDI, loaded with the first song (the soname of
// the FluidSynth 2 built against).
constexpr const char* kMidiLibrary = "libfluidsynth.so.3";

// A sound decoded piece by piece, one or two channels, 16-bit.
class CSoundStream {
 public:
  virtual ~CSoundStream() = default;
  int Rate() const { return rate_; }
  int Channels() const { return channels_; }
  // Up to `frames` frames into out, interleaved; 0 at the end.
  virtual int Read(int16_t* out, int frames) = 0;
  // Back to the start; false when the data cannot be read again.
  virtual bool Rewind() = 0;
  // The tempo factor of music played from notes; recordings keep theirs.
  virtual void SetTempo(double factor) {}

 protected:
  int rate_ = 44100;
  int channels_ = 2;
};

// The stream keeps its own copy of the data. Null with the reason in error.
std::unique_ptr<CSoundStream> OpenSoundStream(const uint8_t* data, size_t size, std::string& error,
                                              double midiTempo = 1.0);

// false with the reason in error ("not a sound file this runner can read",
// "the MIDI data is damaged", ...).
// maxSeconds cuts the sound shorter (the fuzzer keeps each input quick).
bool DecodeSound(const uint8_t* data, size_t size, RPcm& out, std::string& error,
                 double midiTempo = 1.0, int maxSeconds = kMaxSoundSeconds);
