// Fuzzes the sound decoders' entry: any bytes a game stores as a sound, or
// hands to sound_add, go through DecodeSound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sound/Sound_Decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RPcm pcm;
  std::string reason;
  // Ten seconds reach every decoder path; the full ten minutes would only
  // make each long MIDI input slow.
  DecodeSound(data, size, pcm, reason, 1.0, 10);
  return 0;
}
