/*
 * Plays synthesised tones through the SDL mixer output, then checks WAV encoding by having SDL
 * read the bytes back. The mixer tests share a fixture that opens the output before each test and
 * releases it afterwards, because a second one cannot open while the first lives. Starting a sound
 * yields a voice id, and the tests use that id to ask about the sound or to stop it.
 */
#include "engine/backends/sdl/audio_mixer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/audio/wav.h"

namespace engine {
namespace {

ClipPtr tone_clip(std::string name, double seconds, int rate = 44100, int channels = 2) {
  synth::Buffer b(rate, 0);
  synth::Tone t;
  t.frequency = 440;
  t.hold = seconds;
  // With no release after the hold, the clip gets no tail and lasts about as long as asked.
  t.envelope = {0.005, 0.0, 1.0, 0.0};
  synth::add(b, 0, t);
  return synth::to_clip(std::move(name), b, channels);
}

// The test main selects SDL's dummy driver: the device plays into nothing, at its own pace.
class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    opened = MixerAudioOutput::open();
    ASSERT_NE(opened.output, nullptr) << opened.error;
  }
  // Letting go of the output closes the mixer; left open, it would make the next open() fail.
  void TearDown() override { opened = {}; }

  MixerAudioOutput::Opened opened;
};

TEST_F(MixerTest, OpensUnderTheDummyDriverAndPlaysALoopUnderOverlappingOneShots) {
  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), std::getenv("SDL_AUDIODRIVER"));
  MixerAudioOutput& out = *opened.output;
  EXPECT_EQ(out.frequency(), 44100);
  const ClipPtr music = tone_clip("music", 1.0);
  const ClipPtr shot = tone_clip("shot", 0.5, 48000, 1);  // converted to the device's format
  const VoiceId m = out.play(music, true, 0.5f);
  const VoiceId a = out.play(shot, false, 1.0f);
  const VoiceId b = out.play(shot, false, 1.0f);
  ASSERT_NE(m, 0u);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_TRUE(out.playing(m) && out.playing(a) && out.playing(b));
  // The same clip played twice takes two channels, so the music and two shots make three.
  EXPECT_EQ(out.busy_channels(), 3);

  out.stop(a);
  EXPECT_FALSE(out.playing(a));
  EXPECT_TRUE(out.playing(m)) << "a one-shot never takes the music's channel";
  EXPECT_TRUE(out.playing(b));
  out.stop_all();
  EXPECT_EQ(out.busy_channels(), 0);
  EXPECT_FALSE(out.playing(m));
}

TEST_F(MixerTest, AShortSoundEndsByItselfAndItsChannelServesTheNextVoice) {
  MixerAudioOutput& out = *opened.output;
  const ClipPtr blip = tone_clip("blip", 0.02);
  const VoiceId first = out.play(blip, false, 1.0f);
  ASSERT_NE(first, 0u);
  // The dummy device consumes samples in real time; wait generously for a 20 ms sound.
  for (int waited = 0; waited < 5000 && out.playing(first); waited += 10) SDL_Delay(10);
  EXPECT_FALSE(out.playing(first));
  // Looped, so it cannot run out between the checks below as a 20 ms one-shot might.
  const VoiceId second = out.play(blip, true, 1.0f);
  EXPECT_NE(second, first) << "ids are never reused";
  EXPECT_TRUE(out.playing(second));
  EXPECT_FALSE(out.playing(first)) << "a stale id does not name the channel's new voice";
  out.stop(first);
  EXPECT_TRUE(out.playing(second));
}

TEST_F(MixerTest, WhenEveryChannelIsBusyANewSoundIsDropped) {
  MixerAudioOutput& out = *opened.output;
  const ClipPtr loop = tone_clip("loop", 0.1);
  std::vector<VoiceId> voices;
  // Every voice loops, so no channel comes free while the rest are being filled.
  for (int i = 0; i < max_voices; ++i) voices.push_back(out.play(loop, true, 0.1f));
  EXPECT_EQ(std::count(voices.begin(), voices.end(), VoiceId{0}), 0);
  EXPECT_EQ(out.play(loop, false, 1.0f), 0u);
  EXPECT_EQ(out.play(nullptr, false, 1.0f), 0u);
  // Freeing one channel is enough for the next sound. The index needs max_voices to be at least 8.
  out.stop(voices[7]);
  EXPECT_NE(out.play(loop, false, 1.0f), 0u);
}

TEST_F(MixerTest, OnlyOneMixerAtATime) {
  const MixerAudioOutput::Opened second = MixerAudioOutput::open();
  EXPECT_EQ(second.output, nullptr);
  EXPECT_NE(second.error.find("already open"), std::string::npos) << second.error;
  // The fixture's output has to go first; only then can the mixer reopen, here at another rate.
  opened = {};
  const MixerAudioOutput::Opened again = MixerAudioOutput::open(48000);
  ASSERT_NE(again.output, nullptr) << again.error;
  EXPECT_EQ(again.output->frequency(), 48000);
}

TEST(Wav, SdlReadsBackTheSamplesAndFormatOfEveryClipLayout) {
  const struct {
    int rate;
    int channels;
  } cases[] = {{44100, 1}, {44100, 2}, {48000, 1}, {48000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    const ClipPtr clip = tone_clip("t", 0.05, c.rate, c.channels);
    ASSERT_NE(clip, nullptr);
    const std::vector<std::uint8_t> wav = encode_wav(*clip);
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    // The 1 makes SDL close the stream itself. The stream reads straight from wav, which must stay
    // alive until the load returns.
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec,
                             &data, &bytes),
              nullptr)
        << SDL_GetError();
    EXPECT_EQ(spec.freq, c.rate);
    EXPECT_EQ(spec.channels, c.channels);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    // Two bytes per sample: 4410 samples take 8820 bytes. A mismatch ends the test before the loop
    // below can read past data.
    ASSERT_EQ(bytes, clip->samples().size() * 2);
    std::vector<std::int16_t> read(clip->samples().size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      // Low byte first, whatever the host's byte order: FE FF gives 65534, which the cast turns
      // into -2.
      read[i] = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    SDL_FreeWAV(data);
    EXPECT_EQ(read, clip->samples());
  }
}

}  // namespace
}  // namespace engine
