// A WAV file receiving every sample the loopback device mixes: 32-bit float
// stereo. The header is brought up to date after each write, so the file is
// whole even when the game ends abruptly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class CWaveCapture {
 public:
  ~CWaveCapture() { Close(); }
  bool Open(const std::string& path, int rate);
  bool IsOpen() const { return file_ != nullptr; }
  void Write(const float* stereo, int frames);
  void Close();

 private:
  void WriteHeader();
  std::FILE* file_ = nullptr;
  int rate_ = 44100;
  uint32_t dataBytes_ = 0;
};
