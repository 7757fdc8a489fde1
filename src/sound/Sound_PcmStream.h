// Sound decoded outside the sound system (a video's track) played on one
// voice of the engine: the owner queues 16-bit frames as it decodes them.
#pragma once

#include <cstdint>

class CPcmStream {
 public:
  CPcmStream() = default;
  CPcmStream(const CPcmStream&) = delete;
  CPcmStream& operator=(const CPcmStream&) = delete;
  ~CPcmStream() { Close(); }

  // False when there is no sound device (queued frames are then dropped).
  bool Open(int rate, int channels);
  // Appends interleaved frames; the voice starts (again) when it ran dry.
  void Queue(const int16_t* samples, int frames);
  // Frames queued and not yet played.
  int64_t Queued() const;
  // Stops the voice and lets it go.
  void Close();

 private:
  int clip_ = -1;
};
