// Sound decoded outside the sound system (a video's track) played on one
// voice: heard as queued, silent when the queue runs dry, heard again when
// more comes, and nothing at all without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/Platform.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Main.h"
#include "sound/Sound_PcmStream.h"
#include "support/Sound_Signal.h"

namespace {

constexpr int kRate = 44100;

std::vector<int16_t> Sine(int rate, double seconds, double amplitude) {
  std::vector<int16_t> s(size_t(rate * seconds));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 441 * double(i) / rate)));
  return s;
}

// The next stretch mixed (interleaved stereo).
std::vector<float> Mix(double seconds) {
  std::vector<float> out(size_t(seconds * kRate) * 2);
  EXPECT_TRUE(SoundRender(out.data(), int(out.size() / 2)));
  return out;
}
// The level of a channel over the middle half of the next stretch mixed.
double Level(double seconds, int channel) {
  const std::vector<float> out = Mix(seconds);
  return ChannelRms(out, channel, int64_t(out.size() / 8), int64_t(out.size() * 3 / 8));
}

TEST(PcmStream, PlaysWhatIsQueuedAndStartsAgainAfterRunningDry) {
  setenv("LUDORA_HEADLESS", "1", 1);  // the loopback device, which mixes only when asked
  Platform::ReloadAutomation();
  CloseSounds();
  Sounds.Clear();
  ASSERT_TRUE(PrepareSounds());
  CPcmStream stream;
  ASSERT_TRUE(stream.Open(22050, 1));
  const std::vector<int16_t> tone = Sine(22050, 0.5, 0.5);
  stream.Queue(tone.data(), int(tone.size()));
  EXPECT_EQ(stream.Queued(), 11025);
  const std::vector<float> heard = Mix(0.2);
  for (int channel : {0, 1})
    EXPECT_NEAR(ChannelRms(heard, channel, 2205, 6615), 0.5 / std::sqrt(2), 0.02)
        << "the tone at its own level on side " << channel;
  Mix(0.4);
  EXPECT_LT(Level(0.2, 0), 1e-4) << "silent once played out";
  EXPECT_EQ(stream.Queued(), 0);
  stream.Queue(tone.data(), int(tone.size()));
  EXPECT_GT(Level(0.2, 0), 0.3) << "more sound plays again";
  stream.Close();
  EXPECT_LT(Level(0.2, 0), 1e-4) << "closed";
  CloseSounds();
  CPcmStream none;
  EXPECT_FALSE(none.Open(22050, 1)) << "no device";
  none.Queue(tone.data(), int(tone.size()));
  EXPECT_EQ(none.Queued(), 0);
}

}  // namespace
