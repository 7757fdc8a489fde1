// The runner's audio, heard through its capture file: a game packed with
// sounds the test makes, played headless, mixed in step with game time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "support/RunProcess.h"
#include "support/Sound_Signal.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kRoomSpeed = 30;
constexpr int kFramesPerStep = kRate / kRoomSpeed;

// A project of one room at 30 steps a second whose object counts steps and
// runs `stepCode`, with the given WAV sounds (name, kind, file bytes).
struct SoundFile {
  std::string name;
  int kind;
  std::string bytes;
};
std::string MakeProject(const std::string& dir, const std::vector<SoundFile>& sounds, const std::string& stepCode) {
  fs::create_directories(dir + "/sounds");
  std::string list;
  for (const SoundFile& s : sounds) {
    WriteFile(dir + "/sounds/" + s.name + ".wav", s.bytes);
    list += std::string(list.empty() ? "" : ",") + R"({"name": ")" + s.name + R"(", "kind": )" +
            std::to_string(s.kind) + R"(, "fileType": ".wav", "fileName": ")" + s.name +
            R"(.wav", "data": "sounds/)" + s.name + R"(.wav"})";
  }
  WriteFile(dir + "/step.txt", "n += 1;\n" + stepCode);
  WriteFile(dir + "/game.json", R"({
  "format": 1,
  "gameId": 5301,
  "settings": { "DisplayErrors": false, "WriteErrors": true },
  "sounds": [)" + list + R"(],
  "objects": [
    { "name": "obj_player", "events": [
        { "type": 0, "number": 0, "actions": [ { "code": "n = 0;" } ] },
        { "type": 3, "number": 0, "actions": [ { "codeFile": "step.txt" } ] } ] }
  ],
  "rooms": [ { "name": "rm_sound", "width": 64, "height": 48, "speed": 30,
               "instances": [ { "object": "obj_player", "x": 0, "y": 0 } ] } ]
})");
  return dir;
}

// Packs and plays the project for `steps` steps; the captured frames.
std::vector<float> PlayAndCapture(const std::string& project, int steps, ProcessResult* run = nullptr) {
  const std::string dir = MakeTempDir("sound_run");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", project, "-o", dir + "/game"});
  EXPECT_EQ(pack.exitStatus, 0) << pack.err;
  ProcessResult r = RunProcess({dir + "/game"},
                               {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=" + std::to_string(steps),
                                "LUDORA_AUDIO_CAPTURE=" + dir + "/heard.wav"},
                               dir, 60);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  if (run) *run = r;
  int rate = 0;
  std::vector<float> heard = ReadFloatWav(ReadFile(dir + "/heard.wav"), &rate);
  EXPECT_EQ(rate, kRate);
  return heard;
}

// Frames [from, to) of steps, counted from step 1.
double StepsRms(const std::vector<float>& s, int channel, int firstStep, int lastStep) {
  return ChannelRms(s, channel, int64_t(firstStep - 1) * kFramesPerStep, int64_t(lastStep) * kFramesPerStep);
}

TEST(SoundRun, AToneStartsAtItsStepAndLastsItsLength) {
  const std::string project = MakeProject(MakeTempDir("sound_tone"), {{"snd_tone", 0, ToneWav(kRate, 0.5, 440, 0.5)}},
                                          "if (n == 10) sound_play(snd_tone);\n");
  const std::vector<float> heard = PlayAndCapture(project, 40);
  // Every step mixes its share of a second, nothing more.
  EXPECT_EQ(heard.size(), size_t(40) * kFramesPerStep * 2);
  // Steps 1 to 9 are silent; a sine starts at 0, so its first loud sample comes a few frames in.
  EXPECT_NEAR(double(FirstLoudFrame(heard, 0.01)), 9 * kFramesPerStep, 4);
  EXPECT_NEAR(double(LastLoudFrame(heard, 0.01)), 9 * kFramesPerStep + 0.5 * kRate, 30);
}

TEST(SoundRun, NewMusicReplacesTheMusicThatPlays) {
  const std::string project =
      MakeProject(MakeTempDir("sound_music"),
                  {{"mus_loud", 1, ToneWav(kRate, 1, 440, 0.6)}, {"mus_soft", 1, ToneWav(kRate, 1, 550, 0.2)}},
                  "if (n == 5) sound_loop(mus_loud);\n"
                  "if (n == 40) sound_loop(mus_soft);\n"
                  "if (n == 41 && sound_isplaying(mus_loud)) show_debug_message('both');\n");
  ProcessResult run;
  const std::vector<float> heard = PlayAndCapture(project, 70, &run);
  EXPECT_LT(StepsRms(heard, 0, 1, 4), 1e-5);
  EXPECT_NEAR(StepsRms(heard, 0, 6, 39), 0.6 / std::sqrt(2), 0.01);
  EXPECT_NEAR(StepsRms(heard, 0, 41, 70), 0.2 / std::sqrt(2), 0.01);
  EXPECT_EQ(run.out.find("both"), std::string::npos);
}

}  // namespace
