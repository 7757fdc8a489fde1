// Writes the seed inputs of the fuzzers from the sample game of the tests.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "loader/Game_Sections.h"
#include "gamefile/Support_Stream.h"
#include "support/Game_Fixture.h"
#include "support/Sound_Signal.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_corpus DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  std::filesystem::create_directories(dir + "/loader");
  std::filesystem::create_directories(dir + "/payload");
  std::filesystem::create_directories(dir + "/sound");
  std::ofstream(dir + "/sound/tone.wav", std::ios::binary) << ToneWav(22050, 0.05, 440, 0.5, 2);
  std::ofstream(dir + "/sound/note.mid", std::ios::binary) << NoteMidi(0.2);
  FillSampleGame();
  std::vector<uint8_t> game = GameDataBytes();
  std::ofstream(dir + "/loader/sample", std::ios::binary)
      .write(reinterpret_cast<const char*>(game.data()), std::streamsize(game.size()));
  CStream payload;
  WritePayload(payload);
  std::ofstream(dir + "/payload/sample", std::ios::binary)
      .write(reinterpret_cast<const char*>(payload.Bytes().data()), std::streamsize(payload.Size()));
  return 0;
}
