// Short videos made at test time with libavcodec's own encoders: MPEG-4
// part 2 pictures (every one a key frame), each of one solid colour, in an
// AVI file, with a 16-bit PCM sine track when asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RTestVideo {
  int width = 64, height = 48;
  int fps = 10;
  std::vector<uint32_t> colours;  // 0xRRGGBB, one picture each
  double toneHz = 0;              // 0: no sound track
  int sampleRate = 22050;
};

// False with the reason when the file cannot be made.
bool WriteTestVideo(const std::string& path, const RTestVideo& video, std::string& error);
