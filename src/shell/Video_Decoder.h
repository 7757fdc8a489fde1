// Reads a video file with the FFmpeg libraries: its pictures one by one as
// BGRA words with their times, and its first sound track as 16-bit stereo
// samples at a fixed rate, decoded as the pictures are read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The shared libraries the decoder loads when a video first opens (sonames),
// for the tool's check of what a machine lacks.
const std::vector<const char*>& VideoLibraryNames();

class CVideoDecoder {
 public:
  static constexpr int kAudioRate = 44100;
  static constexpr int kAudioChannels = 2;

  CVideoDecoder();
  ~CVideoDecoder();
  CVideoDecoder(const CVideoDecoder&) = delete;
  CVideoDecoder& operator=(const CVideoDecoder&) = delete;

  // False with the reason when the file has no picture track that decodes.
  bool Open(const std::string& path, std::string& error);
  void Close();
  bool IsOpen() const;
  int Width() const;
  int Height() const;
  // Pictures per second as the file gives them (25 when it does not).
  double FrameRate() const;
  bool HasAudio() const;

  // The next picture (0xAARRGGBB words, rows top first) and the second it
  // shows at, counted from the start. False at the end of the file.
  bool NextFrame(std::vector<uint32_t>& pixels, double& seconds);
  // The sound decoded so far (interleaved stereo frames), handed over.
  std::vector<int16_t> TakeAudio();
  // Back to the start.
  bool Rewind();

 private:
  struct RState;
  std::unique_ptr<RState> s_;
  std::string path_;
};
