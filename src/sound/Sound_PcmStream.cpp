/*
 * Wraps one stream voice of the global sound device: Open gets a clip number, Queue feeds and
 * restarts it, Close frees it; clip_ of -1 means no voice, and then each call does nothing.
 */
#include "sound/Sound_PcmStream.h"

#include "sound/Sound_Main.h"

bool CPcmStream::Open(int rate, int channels) {
  Close();
  if (!SoundState.device || rate <= 0) return false;
  clip_ = SoundState.device->OpenStream(rate, channels);
  if (clip_ < 0) return false;
  SoundState.device->SetGains(clip_, 1, 1);
  return true;
}

void CPcmStream::Queue(const int16_t* samples, int frames) {
  if (clip_ < 0 || !SoundState.device || frames <= 0) return;
  SoundState.device->QueueStream(clip_, samples, frames);
  // Restarts playback once the voice has drained, so frames queued after a gap are heard again.
  if (!SoundState.device->IsPlaying(clip_)) SoundState.device->Play(clip_, false);
}

int64_t CPcmStream::Queued() const {
  return clip_ >= 0 && SoundState.device ? SoundState.device->StreamQueued(clip_) : 0;
}

void CPcmStream::Close() {
  if (clip_ >= 0 && SoundState.device) SoundState.device->FreeClip(clip_);
  clip_ = -1;
}
