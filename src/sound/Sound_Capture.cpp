/*
 * Writes 32-bit float stereo frames to a WAV file. Open creates the file, each Write appends
 * samples and rewrites the 44-byte header with the new data size, and Close, also run by the
 * destructor, ends it.
 */
#include "sound/Sound_Capture.h"

#include <cstring>

namespace {

void Put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

bool CWaveCapture::Open(const std::string& path, int rate) {
  // Opening again closes any earlier capture first.
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  rate_ = rate;
  dataBytes_ = 0;
  WriteHeader();
  return true;
}

void CWaveCapture::WriteHeader() {
  unsigned char h[44];
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, 36 + dataBytes_);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 3);  // IEEE float
  Put16(h + 22, 2);
  Put32(h + 24, uint32_t(rate_));
  // The byte rate is two channels of four bytes per frame, so 44100 Hz gives 352800.
  Put32(h + 28, uint32_t(rate_) * 8);
  Put16(h + 32, 8);
  Put16(h + 34, 32);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes_);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, file_);
  std::fseek(file_, 0, SEEK_END);
}

void CWaveCapture::Write(const float* stereo, int frames) {
  if (!file_ || frames <= 0) return;
  // A WAV file ends at 4 GB.
  const uint32_t bytes = uint32_t(frames) * 8;
  // Samples stop being taken once the data size would pass what the 32-bit size fields can hold.
  if (uint64_t(dataBytes_) + bytes > 0xFFFFFF00u) return;
  std::fwrite(stereo, sizeof(float), size_t(frames) * 2, file_);
  dataBytes_ += bytes;
  WriteHeader();
  std::fflush(file_);
}

void CWaveCapture::Close() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
}
