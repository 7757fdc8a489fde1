// The sound system on a loopback device: what the functions answer, and
// what the mixed signal holds after them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/Platform.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Decode.h"
#include "sound/Sound_Level.h"
#include "sound/Sound_Main.h"
#include "support/BuiltinCall.h"
#include "support/RunProcess.h"
#include "support/Sound_Signal.h"

namespace {

// The rate of the mix and of most test tones. Render's buffers hold two floats per frame, so one
// second is 44100 frames in 88200 floats.
constexpr int kRate = 44100;

// Converts an amplitude ratio to decibels, so a level at half of another is about -6 dB; the tests
// compare RMS levels this way.
double Db(double ratio) { return 20 * std::log10(ratio); }

class SoundTest : public ::testing::Test {
 protected:
  // setenv comes before ReloadAutomation, and both come before any sound is prepared. CloseSounds
  // and Sounds.Clear leave no device open and an empty list, so the first sound a test adds is
  // named "snd0".
  void SetUp() override {
    // The loopback device, which mixes only when asked.
    setenv("LUDORA_HEADLESS", "1", 1);
    Platform::ReloadAutomation();
    ClearLastError();
    CloseSounds();
    Sounds.Clear();
  }
  void TearDown() override {
    CloseSounds();
    Sounds.Clear();
  }
  // Puts a sound in the list from bytes in memory, marked as a wave file that has data. The name
  // is taken from the count before the sound is added. The number Sounds.Add gives back is what
  // the game's functions are called with. The tests add their sounds before Prepare.
  int Add(const std::string& bytes, int kind = 0, bool preload = true) {
    auto s = std::make_unique<CSound>();
    s->kind = kind;
    s->fileType = ".wav";
    s->hasData = true;
    s->data.assign(bytes.begin(), bytes.end());
    s->preload = preload;
    return Sounds.Add(std::move(s), "snd" + std::to_string(Sounds.Count()));
  }
  // Fails unless sounds are prepared and the device in use is the loopback one.
  void Prepare() {
    ASSERT_TRUE(PrepareSounds());
    ASSERT_TRUE(SoundState.device && SoundState.device->IsLoopback());
  }
  // SoundRender is given the frame count, half the floats: 0.5 s is 22050 frames in 44100 floats.
  static std::vector<float> Render(double seconds) {
    std::vector<float> out(size_t(seconds * kRate) * 2);
    EXPECT_TRUE(SoundRender(out.data(), int(out.size() / 2)));
    return out;
  }
  // Level of one channel over the middle of a rendered stretch.
  static double Level(double seconds, int channel) {
    std::vector<float> s = Render(seconds);
    // ChannelRms takes frame positions: from s.size()/8, a quarter of the frames in, to
    // s.size()/2, the last frame. For 0.2 s that is frames 2205 to 8820.
    return ChannelRms(s, channel, int64_t(s.size() / 8), int64_t(s.size() / 2));
  }
};

TEST(SoundLevel, MillibelsFollowTheOriginalRules) {
  struct Case {
    int (*rule)(double);
    double value;
    int millibels;
  };
  // The cases fit straight lines in millibels. Volume v gives 9600*(v-1), held at 0 above 1; pan p
  // gives 10000*p; global volume g gives 11000*g-10000, so 10/11 gives 0 and 1 gives +1000.
  const Case cases[] = {
      {VolumeToMillibels, 1, 0},          {VolumeToMillibels, 0.5, -4800},
      {VolumeToMillibels, 0, -9600},      {VolumeToMillibels, 2, 0},
      {PanToMillibels, -1, -10000},       {PanToMillibels, 0.25, 2500},
      {GlobalVolumeToMillibels, 1, 1000}, {GlobalVolumeToMillibels, 0, -10000},
      {GlobalVolumeToMillibels, 10.0 / 11, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rule(c.value), c.millibels) << c.value;
  EXPECT_EQ(ClampTempo(0), 0.01);
  EXPECT_EQ(ClampTempo(1000), 100);
}

TEST(SoundDecode, ReadsWaveAndMidiAndRefusesDamagedData) {
  RPcm pcm;
  std::string why;
  // Half a second of stereo at 22050 Hz is 11025 frames.
  const std::string stereo = ToneWav(22050, 0.5, 440, 0.5, 2);
  ASSERT_TRUE(DecodeSound(reinterpret_cast<const uint8_t*>(stereo.data()), stereo.size(), pcm, why)) << why;
  EXPECT_EQ(pcm.rate, 22050);
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_EQ(pcm.Frames(), 11025);

  const std::string midi = NoteMidi(1.0);
  ASSERT_TRUE(DecodeSound(reinterpret_cast<const uint8_t*>(midi.data()), midi.size(), pcm, why)) << why;
  EXPECT_EQ(pcm.channels, 2);
  // The note is held a second and rings a little after.
  EXPECT_GE(pcm.Frames(), kRate);
  EXPECT_LT(pcm.Frames(), 3 * kRate);
  // The samples are copied unscaled, so the level of more than 100 is in 16-bit units, not in
  // fractions of full scale.
  std::vector<float> f(pcm.samples.begin(), pcm.samples.end());
  EXPECT_GT(ChannelRms(f, 0, 0, kRate / 2), 100);

  // Every compressed format comes back as the tone it holds: length within
  // an encoder's padding, level near the sine's (0.5 / sqrt 2 of full scale).
  for (const char* format : {"ogg", "flac", "mp3"}) {
    const std::string encoded = ToneEncoded(format, kRate, 0.5, 440, 0.5);
    ASSERT_FALSE(encoded.empty()) << format;
    ASSERT_TRUE(DecodeSound(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size(), pcm, why))
        << format << ": " << why;
    EXPECT_EQ(pcm.rate, kRate) << format;
    EXPECT_EQ(pcm.channels, 1) << format;
    EXPECT_NEAR(double(pcm.Frames()), kRate / 2, 2400) << format;
    std::vector<float> stereo;
    // Each mono sample becomes a stereo frame with silence on the right, scaled so full scale is
    // 1. The window from 0.1 to 0.4 s leaves out the ends, where encoders pad.
    for (int16_t v : pcm.samples) stereo.insert(stereo.end(), {float(v) / 32768, 0.f});
    EXPECT_NEAR(ChannelRms(stereo, 0, kRate / 10, kRate * 4 / 10), 0.5 / std::sqrt(2), 0.02) << format;
  }
  const std::string mp3 = ToneEncoded("mp3", kRate, 0.5, 440, 0.5);

  const std::string wav = ToneWav(kRate, 0.2, 440, 0.5);
  // Empty data, a bare header, a wave cut inside its 44-byte header, noise, a broken MIDI header,
  // a MIDI file missing its end, a tag with no audio after it, and cut or empty compressed data:
  // each must be refused with a reason.
  const std::string bad[] = {
      "",
      "RIFF",
      wav.substr(0, 30),
      std::string(4000, '\x55'),
      "MThd" + std::string(40, '\xFF'),
      midi.substr(0, midi.size() - 5),
      "ID3" + std::string(500, '\x01'),
      std::string("\xFF\xFB\x90\x00", 4) + std::string(300, '\0'),
      mp3.substr(0, 200),
  };
  for (const std::string& b : bad) {
    // The reason is cleared first, so each refusal must write its own.
    why.clear();
    EXPECT_FALSE(DecodeSound(reinterpret_cast<const uint8_t*>(b.data()), b.size(), pcm, why)) << b.size();
    EXPECT_FALSE(why.empty());
  }
  // A wave cut short plays what it holds: the whole 16-bit frames after
  // the 44 bytes of its header.
  const std::string cut = wav.substr(0, wav.size() / 2);
  ASSERT_TRUE(DecodeSound(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), pcm, why));
  // With 0.2 s of mono 16-bit at 44100 Hz, the file is 44 + 17640 bytes. Half of that, 8842 bytes,
  // holds (8842 - 44) / 2 = 4399 frames.
  EXPECT_EQ(pcm.Frames(), int64_t(cut.size() - 44) / 2);
}

TEST_F(SoundTest, ATonePlaysOnceForItsLengthOrLoops) {
  const int once = Add(ToneWav(kRate, 0.25, 440, 0.5));
  const int loop = Add(ToneWav(kRate, 0.25, 660, 0.5));
  const int panned = Add(ToneWav(kRate, 0.25, 550, 0.5));
  Prepare();
  CallFn("sound_play", {double(once)});
  EXPECT_EQ(CallFn("sound_isplaying", {double(once)}).real, 1);
  std::vector<float> s = Render(0.5);
  // A sine starts at 0: its first loud sample comes a few frames in.
  EXPECT_NEAR(double(FirstLoudFrame(s, 0.01)), 0, 4);
  EXPECT_NEAR(double(LastLoudFrame(s, 0.01)), 0.25 * kRate, 30);
  // Mixing past its end is enough to make the sound stop playing; no other call is needed.
  EXPECT_EQ(CallFn("sound_isplaying", {double(once)}).real, 0);

  CallFn("sound_loop", {double(loop)});
  s = Render(1.0);
  // Frames 0.9 to 1 s come long after the 0.25 s tone's end, so a level there means it went round
  // again.
  EXPECT_GT(ChannelRms(s, 0, int64_t(0.9 * kRate), kRate), 0.3);
  CallFn("sound_stop", {double(loop)});
  EXPECT_EQ(CallFn("sound_isplaying", {double(loop)}).real, 0);
  EXPECT_LT(ChannelRms(Render(0.2), 0, 2000, int64_t(0.2 * kRate)), 1e-4);

  // Panned while it plays, a sound goes on from where it was.
  CallFn("sound_play", {double(panned)});
  Render(0.1);
  // After 0.1 s of the sound, 0.15 s remain. Pan 0.5 is 5000 mB, a cut of 50 dB on the left only,
  // while the right keeps the tone's own level.
  CallFn("sound_pan", {double(panned), 0.5});
  s = Render(0.3);
  EXPECT_NEAR(double(LastLoudFrame(s, 0.01)), 0.15 * kRate, 30);
  EXPECT_NEAR(Db(ChannelRms(s, 0, 1000, int64_t(0.14 * kRate)) / (0.5 / std::sqrt(2))), -50, 0.3);
  EXPECT_NEAR(ChannelRms(s, 1, 1000, int64_t(0.14 * kRate)), 0.5 / std::sqrt(2), 0.005);
}

TEST_F(SoundTest, VolumePanAndGlobalVolumeScaleTheChannels) {
  const int s = Add(ToneWav(kRate, 2, 440, 0.5));
  Prepare();
  CallFn("sound_loop", {double(s)});
  // Alone and unpanned, a sound plays at its own level in both channels.
  const double full = Level(0.2, 0);
  // About 0.354, the RMS of a sine at half of full scale; the cases below are measured against
  // this level.
  ASSERT_NEAR(full, 0.5 / std::sqrt(2), 0.004);
  ASSERT_NEAR(Level(0.2, 1), full, 1e-4);
  struct Case {
    const char* fn;
    double value;
    double leftDb, rightDb;
  };
  // The cases run in order on the same sound. Volume ends at 1 before the pans, and pan 0 restores
  // the centre before the global volume changes, so each case differs from full by its own setting
  // alone. Volume 0.9 is -960 mB (-9.6 dB); global 0.5 is -4500 mB (-45 dB).
  const Case cases[] = {
      {"sound_volume", 0.5, -48, -48}, {"sound_volume", 0.9, -9.6, -9.6}, {"sound_volume", 1, 0, 0},
      {"sound_pan", 0.25, -25, 0},     {"sound_pan", -0.1, 0, -10},      {"sound_pan", 0, 0, 0},
      {"sound_global_volume", 0.5, -45, -45}, {"sound_global_volume", 10.0 / 11, 0, 0},
  };
  for (const Case& c : cases) {
    if (std::string(c.fn) == "sound_global_volume")
      CallFn(c.fn, {c.value});
    else
      CallFn(c.fn, {double(s), c.value});
    Render(0.05);  // the engine glides to a new gain over a few milliseconds
    EXPECT_NEAR(Db(Level(0.2, 0) / full), c.leftDb, 0.2) << c.fn << " " << c.value;
    EXPECT_NEAR(Db(Level(0.2, 1) / full), c.rightDb, 0.2) << c.fn << " " << c.value;
  }
}

TEST_F(SoundTest, AFadeRampsInDecibelsOverItsTime) {
  const int s = Add(ToneWav(kRate, 3, 440, 0.5));
  Prepare();
  CallFn("sound_loop", {double(s)});
  const double full = Level(0.1, 0);
  CallFn("sound_fade", {double(s), 0.75, 1000.0});  // to -24 dB in a second
  std::vector<double> db;
  for (int i = 0; i < 12; ++i) {
    std::vector<float> part = Render(0.1);
    // part.size()/2 is its frame count, so each value is the level of a whole tenth; the twelve
    // tenths run 0.2 s past the fade's end.
    db.push_back(Db(ChannelRms(part, 0, 0, int64_t(part.size() / 2)) / full));
  }
  // Only the ten tenths inside the fade must fall; the last two sit at its end level.
  for (size_t i = 1; i < 10; ++i) EXPECT_LT(db[i], db[i - 1]) << i;
  // Mixed a thirtieth of a second at a time, each at the level it started
  // with: the fifth tenth plays at -9.6, -10.4 and -11.2 dB.
  EXPECT_NEAR(db[4], -10.35, 0.5);
  EXPECT_NEAR(db[11], -24, 0.3);
}

TEST_F(SoundTest, NewMusicReplacesTheOldAndSoundsMix) {
  const int musicA = Add(ToneWav(kRate, 2, 440, 0.6), 1);
  const int musicB = Add(ToneWav(kRate, 2, 550, 0.2), 1);
  const int fx1 = Add(ToneWav(kRate, 2, 300, 0.2));
  const int fx2 = Add(ToneWav(kRate, 2, 700, 0.2));
  Prepare();
  CallFn("sound_loop", {double(musicA)});
  EXPECT_NEAR(Level(0.2, 0), 0.6 / std::sqrt(2), 0.01);
  // Both are kind 1, so starting the second with sound_play stops the first.
  CallFn("sound_play", {double(musicB)});
  EXPECT_EQ(CallFn("sound_isplaying", {double(musicA)}).real, 0);
  EXPECT_EQ(CallFn("sound_isplaying", {double(musicB)}).real, 1);
  EXPECT_NEAR(Level(0.2, 0), 0.2 / std::sqrt(2), 0.01);
  CallFn("sound_stop_all");
  CallFn("sound_play", {double(fx1)});
  // Each tone at 0.2 has an RMS of about 0.141; two tones of different pitch give sqrt(0.02 +
  // 0.02) = 0.2.
  CallFn("sound_play", {double(fx2)});
  // Two tones of different pitch add in power.
  EXPECT_NEAR(Level(0.4, 0), 0.2, 0.01);
}

TEST_F(SoundTest, MusicStreamsWithoutGapsAndEnds) {
  const int tone = Add(ToneWav(kRate, 0.3, 440, 0.5), 1);  // 132 whole periods
  const int note = Add(NoteMidi(0.5), 1);
  Prepare();
  CallFn("sound_loop", {double(tone)});
  const std::vector<float> s = Render(2.0);
  // Twenty windows a second over two seconds, each at the tone's level. Since 0.3 s holds whole
  // periods, a dip in any window would show a gap at the loop's join.
  for (int w = 0; w < 40; ++w)
    EXPECT_NEAR(ChannelRms(s, 0, w * kRate / 20, (w + 1) * kRate / 20), 0.5 / std::sqrt(2), 0.01) << w;
  CallFn("sound_play", {double(note)});
  EXPECT_EQ(CallFn("sound_isplaying", {double(tone)}).real, 0);
  EXPECT_EQ(CallFn("sound_isplaying", {double(note)}).real, 1);
  EXPECT_GT(Level(0.5, 0), 0.003);
  // Three more seconds outlast the half-second note and its ring, after which it is no longer
  // playing and the mix is silent.
  Render(3.0);
  EXPECT_EQ(CallFn("sound_isplaying", {double(note)}).real, 0);
  EXPECT_LT(Level(0.2, 0), 1e-4);
}

TEST_F(SoundTest, ThePlayerHoldsOneSoundAndIgnoresLevels) {
  const int a = Add(ToneWav(kRate, 2, 440, 0.4), 3);
  const int b = Add(ToneWav(kRate, 2, 550, 0.2), 3);
  Prepare();
  CallFn("sound_loop", {double(a)});
  CallFn("sound_loop", {double(b)});
  EXPECT_EQ(CallFn("sound_isplaying", {double(a)}).real, 0);
  EXPECT_EQ(CallFn("sound_isplaying", {double(b)}).real, 1);
  // Stopping a sound the player does not hold does nothing; levels do nothing.
  CallFn("sound_stop", {double(a)});
  CallFn("sound_volume", {double(b), 0.5});
  CallFn("sound_pan", {double(b), 1.0});
  EXPECT_EQ(CallFn("sound_isplaying", {double(b)}).real, 1);
  // Volume 0.5 and full pan would change these levels for another kind; here both sides stay at
  // about 0.141.
  EXPECT_NEAR(Level(0.2, 0), 0.2 / std::sqrt(2), 0.005);
  EXPECT_NEAR(Level(0.2, 1), 0.2 / std::sqrt(2), 0.005);
  // Effects and 3D settings on other kinds change nothing either.
  CallFn("sound_3d_set_sound_position", {double(b), 100.0, 0.0, 0.0});
  EXPECT_NEAR(Level(0.2, 1), 0.2 / std::sqrt(2), 0.005);
}

TEST_F(SoundTest, EchoAddsADelayedCopyAnd3DPositionPans) {
  const int click = Add(ToneWav(kRate, 0.02, 1000, 0.8));
  const int voice = Add(ToneWav(kRate, 2, 440, 0.5), 2);
  Prepare();
  CallFn("sound_effect_set", {double(click), 2.0});
  // Wet/dry 50, no feedback, 100 ms on both sides.
  CallFn("sound_effect_echo", {double(click), 50.0, 0.0, 100.0, 100.0, 0.0});
  CallFn("sound_play", {double(click)});
  std::vector<float> s = Render(0.4);
  // The 0.02 s click is over by 0.04 s. Silence holds until its copy at 0.1 s, and with no
  // feedback nothing follows the copy after 0.2 s.
  EXPECT_LT(ChannelRms(s, 0, int64_t(0.04 * kRate), int64_t(0.09 * kRate)), 1e-3);
  EXPECT_GT(ChannelRms(s, 0, int64_t(0.1 * kRate), int64_t(0.12 * kRate)), 0.05);
  EXPECT_LT(ChannelRms(s, 0, int64_t(0.2 * kRate), int64_t(0.4 * kRate)), 1e-3);

  // The position is set before the voice starts. It lies five units to the right, so the right
  // channel must be more than four times the left.
  CallFn("sound_3d_set_sound_position", {double(voice), 5.0, 0.0, 0.0});
  CallFn("sound_loop", {double(voice)});
  const std::vector<float> v = Render(0.3);
  const double left = ChannelRms(v, 0, 2000, int64_t(0.3 * kRate)), right = ChannelRms(v, 1, 2000, int64_t(0.3 * kRate));
  EXPECT_GT(right, 4 * left);
  // Five units away with the minimum distance at one: a fifth of the level, at most.
  EXPECT_LT(std::hypot(left, right), 0.5 / std::sqrt(2) / 5 * 1.05);
}

TEST_F(SoundTest, FunctionsAnswerAndReportAsTheGameExpects) {
  // Not preloaded, yet it must answer as an existing sound. The second sound's bytes cannot be
  // read.
  const int s = Add(ToneWav(kRate, 0.1, 440, 0.5), 0, false);
  const int bad = Add(std::string(3000, '\x33'));
  Prepare();  // the unreadable sound is told on stderr while preparing
  struct Call {
    const char* fn;
    std::vector<RValue> args;
    double real;
    const char* text;   // result text, or null for a real result
    const char* error;  // the message reported, "" for none
  };
  // An error of "" means no message at all, as the message is compared in full; a null text means
  // the real result is checked instead.
  const Call calls[] = {
      {"sound_exists", {double(s)}, 1, nullptr, ""},
      {"sound_exists", {99.0}, 0, nullptr, ""},
      {"sound_get_name", {double(s)}, 0, "snd0", ""},
      {"sound_name", {-1.0}, 0, "<undefined>", ""},
      {"sound_get_kind", {double(s)}, 0, nullptr, ""},
      {"sound_get_kind", {-1.0}, -1, nullptr, ""},
      {"sound_get_preload", {double(s)}, 0, nullptr, ""},
      {"sound_get_preload", {-1.0}, -1, nullptr, ""},
      {"sound_isplaying", {-1.0}, 0, nullptr, ""},
      {"sound_play", {99.0}, 0, nullptr, "Sound does not exist."},
      {"sound_volume", {-1.0, 0.5}, 0, nullptr, "Sound does not exist."},
      {"sound_discard", {99.0}, 0, nullptr, ""},
      {"sound_restore", {99.0}, 0, nullptr, ""},
      {"sound_replace", {99.0, "x.wav", 0.0, 1.0}, 0, nullptr, "Trying to replace non-existing sound."},
      {"sound_delete", {99.0}, 0, nullptr, "Trying to delete non-existing sound."},
      {"sound_add", {"no such file.wav", 0.0, 1.0}, -1, nullptr, ""},
      {"sound_play", {double(bad)}, 0, nullptr, ""},  // told once, at preparation
      {"cd_present", {}, 0, nullptr, ""},
      {"cd_number", {}, 0, nullptr, ""},
      {"cd_track_length", {3.0}, 0, nullptr, ""},
      {"cd_paused", {}, 0, nullptr, ""},
      {"MCI_command", {"play cdaudio"}, 0, "", ""},
  };
  for (const Call& c : calls) {
    ClearLastError();
    RValue r;
    // CallFn takes its arguments as a braced list, so each case's arguments are passed on by
    // count; four is the most any case has.
    switch (c.args.size()) {
      case 0: r = CallFn(c.fn); break;
      case 1: r = CallFn(c.fn, {c.args[0]}); break;
      case 2: r = CallFn(c.fn, {c.args[0], c.args[1]}); break;
      case 3: r = CallFn(c.fn, {c.args[0], c.args[1], c.args[2]}); break;
      default: r = CallFn(c.fn, {c.args[0], c.args[1], c.args[2], c.args[3]}); break;
    }
    // Functions that answer with text are compared as strings: sound_name of -1 gives
    // "<undefined>", and MCI_command gives an empty text.
    if (c.text)
      EXPECT_EQ(std::string_view(r.str), c.text) << c.fn;
    else
      EXPECT_EQ(r.real, c.real) << c.fn;
    EXPECT_EQ(LastErrorMessage(), c.error) << c.fn;
  }
}

TEST_F(SoundTest, AddedReplacedAndDeletedSoundsPlayFromTheirFiles) {
  const std::string dir = MakeTempDir("sound_add");
  WriteFile(dir + "/tone.wav", ToneWav(kRate, 1, 440, 0.5));
  WriteFile(dir + "/quiet.wav", ToneWav(kRate, 1, 440, 0.1));
  WriteFile(dir + "/junk.ogg", std::string(2000, '\x21'));
  Prepare();
  const int s = int(CallFn("sound_add", {dir + "/tone.wav", 0.0, 1.0}).real);
  ASSERT_GE(s, 0);
  // Sounds added from a file are named "__newsound" followed by their number.
  EXPECT_EQ(std::string_view(CallFn("sound_get_name", {double(s)}).str), "__newsound" + std::to_string(s));
  CallFn("sound_loop", {double(s)});
  EXPECT_NEAR(Level(0.2, 0), 0.5 / std::sqrt(2), 0.01);
  // Replacing a playing sound stops it, and the new file's lower level is heard once the sound is
  // looped again.
  EXPECT_EQ(CallFn("sound_replace", {double(s), dir + "/quiet.wav", 0.0, 1.0}).real, 1);
  EXPECT_EQ(CallFn("sound_isplaying", {double(s)}).real, 0);
  CallFn("sound_loop", {double(s)});
  EXPECT_NEAR(Level(0.2, 0), 0.1 / std::sqrt(2), 0.01);
  EXPECT_EQ(CallFn("sound_delete", {double(s)}).real, 1);
  EXPECT_EQ(CallFn("sound_exists", {double(s)}).real, 0);
  EXPECT_LT(Level(0.2, 0), 1e-4);

  // An unreadable file is added, and playing it says why once.
  ClearLastError();
  const int junk = int(CallFn("sound_add", {dir + "/junk.ogg", 0.0, 0.0}).real);
  ASSERT_GE(junk, 0);
  CallFn("sound_play", {double(junk)});
  // rfind from position 0 returns 0 only when the message starts with the prefix, so only its
  // beginning is checked and the reason after the colon may be anything.
  EXPECT_EQ(LastErrorMessage().rfind("Cannot load sound __newsound" + std::to_string(junk) + ": ", 0), 0u)
      << LastErrorMessage();
  ClearLastError();
  CallFn("sound_play", {double(junk)});
  // The second attempt reports nothing: the reason is told once per sound.
  EXPECT_EQ(LastErrorMessage(), "");
}

}  // namespace
