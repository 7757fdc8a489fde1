/*
 * Builds test sound data as byte strings and measures decoded output. ToneWav lays out a 44-byte
 * PCM WAV header by hand with the little-endian Put, ToneEncoded feeds float samples to libsndfile
 * through a Sink that grows a string, and NoteMidi writes a big-endian MIDI file with PutBE.
 * ReadFloatWav expects stereo float samples starting at byte 44, and the level helpers index that
 * interleaved vector as frame * 2 + channel.
 */
#include "support/Sound_Signal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sndfile.h>

namespace {

// Appends the low `bytes` bytes of v, least significant first; Put(s, 0x1234, 2) adds 0x34 then
// 0x12.
void Put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xFF);
}
uint32_t Get(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint32_t(uint8_t(s[at + size_t(i)])) << (8 * i);
  return v;
}
void PutBE(std::string& s, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string ToneWav(int rate, double seconds, double frequency, double amplitude, int channels) {
  // Truncated: 22050 Hz for 0.1 s gives 2205 frames.
  const uint32_t frames = uint32_t(rate * seconds);
  const uint32_t data = frames * uint32_t(channels) * 2;
  std::string w = "RIFF";
  // The RIFF size counts what follows this field: 36 header bytes plus the data.
  Put(w, 36 + data, 4);
  w += "WAVEfmt ";
  Put(w, 16, 4);
  Put(w, 1, 2);
  Put(w, uint32_t(channels), 2);
  Put(w, uint32_t(rate), 4);
  Put(w, uint32_t(rate * channels * 2), 4);
  Put(w, uint32_t(channels * 2), 2);
  Put(w, 16, 2);
  w += "data";
  Put(w, data, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    // One value per frame goes to every channel, so both sides of a stereo tone match; amplitude 1
    // peaks at ±32767.
    const auto v = int16_t(std::lround(32767 * amplitude * std::sin(2 * M_PI * frequency * i / rate)));
    for (int c = 0; c < channels; ++c) Put(w, uint16_t(v), 2);
  }
  return w;
}

namespace {

// libsndfile writing into a string.
struct Sink {
  std::string bytes;
  sf_count_t at = 0;
};
sf_count_t SinkLength(void* u) { return sf_count_t(static_cast<Sink*>(u)->bytes.size()); }
sf_count_t SinkSeek(sf_count_t offset, int whence, void* u) {
  Sink* s = static_cast<Sink*>(u);
  // The cursor is not bounded here; SinkRead clamps reads past the end and SinkWrite grows the
  // string to reach it.
  s->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? s->at + offset : sf_count_t(s->bytes.size()) + offset;
  return s->at;
}
sf_count_t SinkRead(void* out, sf_count_t n, void* u) {
  Sink* s = static_cast<Sink*>(u);
  const sf_count_t got = std::max<sf_count_t>(0, std::min<sf_count_t>(n, sf_count_t(s->bytes.size()) - s->at));
  std::memcpy(out, s->bytes.data() + s->at, size_t(got));
  s->at += got;
  return got;
}
sf_count_t SinkWrite(const void* in, sf_count_t n, void* u) {
  Sink* s = static_cast<Sink*>(u);
  // A write past the end grows the string, zero-filling any gap a seek left.
  if (size_t(s->at + n) > s->bytes.size()) s->bytes.resize(size_t(s->at + n));
  std::memcpy(&s->bytes[size_t(s->at)], in, size_t(n));
  s->at += n;
  return n;
}
sf_count_t SinkTell(void* u) { return static_cast<Sink*>(u)->at; }

}  // namespace

std::string ToneEncoded(const std::string& format, int rate, double seconds, double frequency, double amplitude,
                        int channels) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  // An unknown format name gives an empty string, as does a failed open below.
  if (format == "ogg") info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  else if (format == "flac") info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  else if (format == "mp3") info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  else return {};
  SF_VIRTUAL_IO io{SinkLength, SinkSeek, SinkRead, SinkWrite, SinkTell};
  Sink sink;
  // sink must outlive f; sf_close flushes the last encoded data into sink.bytes before they are
  // returned.
  SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
  if (!f) return {};
  const auto frames = sf_count_t(rate * seconds);
  std::vector<float> pcm(size_t(frames * channels));
  for (sf_count_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[size_t(i * channels + c)] = float(amplitude * std::sin(2 * M_PI * frequency * double(i) / rate));
  // A short write discards the whole result.
  const bool ok = sf_writef_float(f, pcm.data(), frames) == frames;
  sf_close(f);
  return ok ? sink.bytes : std::string();
}

std::string NoteMidi(double seconds) {
  // One track at 480 ticks per quarter note, 120 beats a minute: 960 ticks a second.
  const uint32_t ticks = uint32_t(seconds * 960);
  std::string track;
  // Appends t as a MIDI variable-length number: seven bits a byte, most significant group first,
  // the top bit set on all but the last; 1440 ticks (1.5 s) becomes 0x8B 0x20.
  auto delta = [&](uint32_t t) {
    std::string v;
    v += char(t & 0x7F);
    while (t >>= 7) v.insert(v.begin(), char(0x80 | (t & 0x7F)));
    track += v;
  };
  delta(0);
  track += std::string("\x90\x3C\x64", 3);  // note on, middle C
  delta(ticks);
  track += std::string("\x80\x3C\x40", 3);
  delta(0);
  track += std::string("\xFF\x2F\x00", 3);
  std::string m = "MThd";
  // Header chunk: length 6, format 0, one track, 480 ticks a quarter note.
  PutBE(m, 6, 4);
  PutBE(m, 0, 2);
  PutBE(m, 1, 2);
  PutBE(m, 480, 2);
  m += "MTrk";
  PutBE(m, uint32_t(track.size()), 4);
  return m + track;
}

std::vector<float> ReadFloatWav(const std::string& bytes, int* rate) {
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return {};
  // Only format tag 3 (float), two channels and 32 bits a sample are accepted.
  if (Get(bytes, 20, 2) != 3 || Get(bytes, 22, 2) != 2 || Get(bytes, 34, 2) != 32) return {};
  if (rate) *rate = int(Get(bytes, 24, 4));
  // The data chunk size at byte 40 is capped by the bytes present, then counted in 4-byte floats.
  const size_t n = std::min<size_t>(Get(bytes, 40, 4), bytes.size() - 44) / 4;
  std::vector<float> out(n);
  std::memcpy(out.data(), bytes.data() + 44, n * 4);
  return out;
}

double ChannelRms(const std::vector<float>& stereo, int channel, int64_t from, int64_t to) {
  double sum = 0;
  int64_t n = 0;
  // Stops at `to` or at the last complete frame; no frames in range gives 0.
  for (int64_t i = from; i < to && size_t(2 * i + 1) < stereo.size(); ++i, ++n)
    sum += double(stereo[size_t(2 * i + channel)]) * stereo[size_t(2 * i + channel)];
  return n ? std::sqrt(sum / double(n)) : 0;
}

int64_t FirstLoudFrame(const std::vector<float>& stereo, double threshold, int64_t from) {
  // Walks samples rather than frames, so a loud sample on either channel counts; i / 2 gives its
  // frame.
  for (size_t i = size_t(from) * 2; i < stereo.size(); ++i)
    if (std::fabs(stereo[i]) > threshold) return int64_t(i / 2);
  return -1;
}

int64_t LastLoudFrame(const std::vector<float>& stereo, double threshold) {
  // i-- > 0 tests before decrementing, so the unsigned index never wraps below zero.
  for (size_t i = stereo.size(); i-- > 0;)
    if (std::fabs(stereo[i]) > threshold) return int64_t(i / 2);
  return -1;
}
