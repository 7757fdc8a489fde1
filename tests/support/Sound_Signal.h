// Sound files made by the tests and the reading of mixed signals: a tone as
// a 16-bit WAV file, the float WAV the runner's audio capture writes, and
// the level of one channel over a stretch of frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A sine tone: 16-bit PCM WAV, mono or stereo, amplitude 0..1.
std::string ToneWav(int rate, double seconds, double frequency, double amplitude, int channels = 1);
// The same tone encoded by libsndfile: "ogg" (Vorbis), "flac" or "mp3"
// (MPEG Layer III); empty when this libsndfile cannot write the format.
std::string ToneEncoded(const std::string& format, int rate, double seconds, double frequency, double amplitude,
                        int channels = 1);
// A one-note General MIDI file: a piano note held for `seconds`.
std::string NoteMidi(double seconds);

// Interleaved stereo frames of a 32-bit float WAV file; empty when it is not one.
std::vector<float> ReadFloatWav(const std::string& bytes, int* rate = nullptr);

// Root mean square of channel 0 (left) or 1 (right) over frames [from, to).
double ChannelRms(const std::vector<float>& stereo, int channel, int64_t from, int64_t to);
// The first frame from which either channel exceeds threshold; -1 if none.
int64_t FirstLoudFrame(const std::vector<float>& stereo, double threshold, int64_t from = 0);
// The last frame at which either channel exceeds threshold; -1 if none.
int64_t LastLoudFrame(const std::vector<float>& stereo, double threshold);
