/*
 * Runs a CVideoDecoder against the owner's clock. Open decodes the first picture into next_ and
 * shows it at time 0. Update moves each picture whose time has come from next_ to current_, and at
 * a pass's end it rewinds a looping video or marks the video finished. Fetch always reads one
 * picture ahead and queues the sound decoded along with it into the PCM stream. Times are in
 * microseconds from passStart_, so a new pass carries on the same clock.
 */
#include "shell/Video_Player.h"

#include <cmath>

#include "graphics/render/Graphics_Texture.h"

bool CVideoPlayer::Open(const std::string& path, bool loop, std::string& error) {
  Close();
  if (!decoder_.Open(path, error)) return false;
  loop_ = loop;
  texture_ = TextureCreate(decoder_.Width(), decoder_.Height(), false);
  if (texture_ < 0) {
    error = "no texture for its pictures";
    decoder_.Close();
    return false;
  }
  if (decoder_.HasAudio()) sound_.Open(CVideoDecoder::kAudioRate, CVideoDecoder::kAudioChannels);
  if (!Fetch()) {
    error = "no picture decodes";
    Close();
    return false;
  }
  Update(0);
  return true;
}

void CVideoPlayer::Close() {
  sound_.Close();
  decoder_.Close();
  if (texture_ >= 0) TextureFree(texture_);
  texture_ = -1;
  // Clearing these lets Open on a used player start a fresh first pass at time 0.
  finished_ = pending_ = false;
  passStart_ = shown_ = 0;
  lastSeconds_ = nextSeconds_ = 0;
}

bool CVideoPlayer::Fetch() {
  pending_ = decoder_.NextFrame(next_, nextSeconds_);
  if (pending_) lastSeconds_ = std::max(lastSeconds_, nextSeconds_);
  FeedSound();
  return pending_;
}

void CVideoPlayer::FeedSound() {
  const std::vector<int16_t> pcm = decoder_.TakeAudio();
  if (!pcm.empty()) sound_.Queue(pcm.data(), int(pcm.size() / CVideoDecoder::kAudioChannels));
}

void CVideoPlayer::Update(int64_t micros) {
  if (finished_ || texture_ < 0) return;
  // Of the pictures due, only the latest is put into the texture.
  bool due = false;
  // The guard bounds the work done in one call when a large clock jump makes many pictures due at
  // once.
  for (int guard = 0; guard < 1000; ++guard) {
    if (!pending_) {
      // The end of a pass: the last picture stays for one picture's time.
      const int64_t end = passStart_ + int64_t(std::llround((lastSeconds_ + 1.0 / decoder_.FrameRate()) * 1e6));
      if (micros < end) break;
      if (!loop_ || !decoder_.Rewind()) {
        finished_ = true;
        break;
      }
      passStart_ = end;
      lastSeconds_ = 0;
      if (!Fetch()) {
        finished_ = true;
        break;
      }
      continue;
    }
    // The pending picture is not due yet, so the one already in the texture stays.
    if (passStart_ + int64_t(std::llround(nextSeconds_ * 1e6)) > micros) break;
    current_.swap(next_);
    due = true;
    Fetch();
  }
  if (due) {
    TextureUpload(texture_, current_.data());
    ++shown_;
  }
}
