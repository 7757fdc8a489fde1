// Plays a video into a texture of the game's texture table at the video's
// own pace, its sound through the sound engine. The owner calls Update with
// the clock between frames (the game's GL context current).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/Video_Decoder.h"
#include "sound/Sound_PcmStream.h"

class CVideoPlayer {
 public:
  CVideoPlayer() = default;
  CVideoPlayer(const CVideoPlayer&) = delete;
  CVideoPlayer& operator=(const CVideoPlayer&) = delete;
  ~CVideoPlayer() { Close(); }

  // Opens the file and shows its first picture; false with the reason.
  bool Open(const std::string& path, bool loop, std::string& error);
  void Close();
  // Shows the picture due `micros` after the start; a looping video starts
  // over at its end.
  void Update(int64_t micros);
  // A video that does not loop has shown its last picture for its time.
  bool Finished() const { return finished_; }
  int Texture() const { return texture_; }
  int Width() const { return decoder_.Width(); }
  int Height() const { return decoder_.Height(); }
  // Pictures put into the texture so far.
  int64_t Shown() const { return shown_; }

 private:
  bool Fetch();
  void FeedSound();
  CVideoDecoder decoder_;
  CPcmStream sound_;
  bool loop_ = false, finished_ = false, pending_ = false;
  int texture_ = -1;
  std::vector<uint32_t> next_, current_;
  double nextSeconds_ = 0;   // of the picture in next_
  double lastSeconds_ = 0;   // of the last picture read in this pass
  int64_t passStart_ = 0;    // micros at which the current pass began
  int64_t shown_ = 0;
};
