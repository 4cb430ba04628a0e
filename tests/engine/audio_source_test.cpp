#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/audio/clip_registry.h"
#include "engine/audio/null_audio_output.h"
#include "engine/audio/pending_audio_output.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

using Names = std::vector<std::string>;

// Only the length matters here, so the samples stay zero. A clip of 0.25 s at 44100 Hz in stereo
// has 11025 frames and 22050 samples.
ClipPtr silent_clip(std::string name, double seconds, int rate = 44100, int channels = 2) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  return AudioClip::make(std::move(name), rate, channels,
                         std::vector<std::int16_t>(frames * static_cast<std::size_t>(channels)));
}

class AudioSourceTest : public pondrix::testing_support::SceneFixture {
 protected:
  void SetUp() override {
    // Installed before the scene loads, so everything the source plays lands in the output the
    // tests inspect.
    scene->service<AudioService>().set_output(out);
    GameObject& object = scene->create_object("Speaker");
    source = &object.add_component<AudioSource>();
    scene->load();
  }

  std::shared_ptr<NullAudioOutput> out = std::make_shared<NullAudioOutput>();
  // Not owned: the component belongs to its game object, so the pointer is dead once that object
  // is destroyed.
  AudioSource* source = nullptr;
  ClipPtr music = silent_clip("music", 4.0);
  ClipPtr beep = silent_clip("beep", 0.25);
  ClipPtr boop = silent_clip("boop", 0.5, 48000, 1);
};

TEST_F(AudioSourceTest, OneShotsOverlapTheMusicAndEachOtherAndEndByThemselves) {
  source->clip = music;
  source->loop = true;
  source->play();
  source->play_one_shot(beep);
  source->play_one_shot(beep);
  source->play_one_shot(boop);
  // Sounds are listed in the order they started, and a clip playing twice appears twice.
  EXPECT_EQ(out->sounding(), (Names{"music", "beep", "beep", "boop"}));
  EXPECT_TRUE(source->is_playing());

  // 0.3 s is past the 0.25 s beeps but short of the 0.5 s boop.
  out->advance(0.3);
  EXPECT_EQ(out->sounding(), (Names{"music", "boop"}));
  out->advance(5.0);
  EXPECT_EQ(out->sounding(), (Names{"music"})) << "a loop never runs out";
  EXPECT_TRUE(source->is_playing());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginningAndStopSilencesEverything) {
  source->clip = music;
  source->loop = true;
  source->play();
  out->advance(2.5);
  source->play_one_shot(beep);
  // Restarting gives up the old music voice and starts a new one, which is why the music now comes
  // after the beep in the list.
  source->play();
  ASSERT_EQ(out->sounding(), (Names{"beep", "music"})) << "the one-shot goes on";
  // Starting the voice was the last thing play() did, so the newest event carries the new id.
  const VoiceId restarted = out->events().back().voice;
  EXPECT_EQ(out->position(restarted), 0.0);
  out->advance(5.0);
  EXPECT_DOUBLE_EQ(out->position(restarted), 1.0) << "5 s into a 4 s loop";

  source->play_one_shot(beep);
  source->stop();
  EXPECT_TRUE(out->sounding().empty());
  EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioSourceTest, ANonLoopingClipEndsAndPlayWithoutAClipOnlyStops) {
  source->clip = beep;
  source->play();
  EXPECT_TRUE(source->is_playing());
  // Advancing by exactly the clip's length is enough to end it.
  out->advance(0.25);
  EXPECT_FALSE(source->is_playing());

  source->clip = music;
  source->play();
  source->clip = nullptr;
  // The earlier music voice is still stopped, even though there is no clip to start in its place.
  source->play();
  EXPECT_FALSE(source->is_playing());
  EXPECT_TRUE(out->sounding().empty());
}

TEST_F(AudioSourceTest, OnlyALiveSourceSoundsAndLeavingSilencesIt) {
  source->clip = music;
  source->loop = true;
  source->play();
  source->play_one_shot(beep);
  source->set_enabled(false);
  EXPECT_TRUE(out->sounding().empty());
  source->play();
  source->play_one_shot(beep);
  EXPECT_TRUE(out->sounding().empty()) << "a disabled source is silent";

  source->set_enabled(true);
  EXPECT_TRUE(out->sounding().empty()) << "enabling does not resume";
  // Sound has to be running again, or deactivating the object would have nothing to silence.
  source->play();
  source->game_object().set_active(false);
  EXPECT_TRUE(out->sounding().empty());

  source->game_object().set_active(true);
  source->play();
  scene->destroy(source->game_object());
  // Runs a frame so that the destruction has taken effect before the check. From here on the test
  // may look only at the output, not at source.
  frames(1);
  EXPECT_TRUE(out->sounding().empty());
}

TEST_F(AudioSourceTest, VolumeFollowsTheSourceAndScalesOneShots) {
  source->clip = music;
  source->set_volume(0.5f);
  source->play();
  source->play_one_shot(beep, 0.5f);
  const VoiceId main = out->events()[0].voice;
  const VoiceId shot = out->events()[1].voice;
  EXPECT_FLOAT_EQ(out->volume(main), 0.5f);
  // A one-shot's own scale multiplies the source's volume: 0.5 x 0.5 = 0.25.
  EXPECT_FLOAT_EQ(out->volume(shot), 0.25f);
  source->set_volume(0.8f);
  EXPECT_FLOAT_EQ(out->volume(main), 0.8f);
  // Voices already sounding follow the change, and the shot keeps its scale: 0.8 x 0.5 = 0.4.
  EXPECT_FLOAT_EQ(out->volume(shot), 0.4f);
  source->set_volume(3.0f);
  // A volume above full scale reaches the output as 1.
  EXPECT_FLOAT_EQ(out->volume(main), 1.0f);
}

TEST_F(AudioSourceTest, BeyondEveryVoiceANewSoundIsDroppedAndTheOthersPlayOn) {
  source->clip = music;
  source->loop = true;
  source->play();
  for (int i = 0; i < max_voices + 5; ++i) source->play_one_shot(beep);
  EXPECT_EQ(out->sounding().size(), static_cast<std::size_t>(max_voices));
  // One music voice plus max_voices + 5 beeps is max_voices + 6 requests, so six find no room.
  EXPECT_EQ(out->dropped(), 6u);
  EXPECT_TRUE(source->is_playing());
  out->advance(1.0);
  source->play_one_shot(beep);
  EXPECT_EQ(out->sounding(), (Names{"music", "beep"})) << "finished voices are free again";
}

TEST_F(AudioSourceTest, ATemplateCopyTakesTheSettingsButNotTheSound) {
  GameObject& prefab = scene->create_template("Speaker");
  auto& original = prefab.add_component<AudioSource>();
  original.clip = music;
  original.loop = true;
  original.set_volume(0.3f);
  GameObject& copy = scene->instantiate(prefab);
  auto* copied = copy.get_component<AudioSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->clip, music);
  EXPECT_TRUE(copied->loop);
  EXPECT_FLOAT_EQ(copied->volume(), 0.3f);
  EXPECT_FALSE(copied->is_playing());
  copied->play();
  // A second source starts and stops while the copy plays, to show that stop() does not reach
  // across sources.
  source->clip = beep;
  source->play();
  source->stop();
  EXPECT_EQ(out->sounding(), (Names{"music"})) << "each source stops only its own";
}

TEST(AudioService, TheSceneGoingSilencesItsOutputAndANullOutputIsTheDefault) {
  auto out = std::make_shared<NullAudioOutput>();
  {
    Scene scene;
    // The cast works on a pointer, so an output of another type gives null and a failed check
    // instead of an exception.
    EXPECT_NE(dynamic_cast<NullAudioOutput*>(&scene.service<AudioService>().output()), nullptr);
    scene.service<AudioService>().set_output(out);
    auto& s = scene.create_object("Speaker").add_component<AudioSource>();
    scene.load();
    s.clip = silent_clip("music", 1.0);
    s.loop = true;
    s.play();
    // The inner block ends the scene's life here, while the test's own shared pointer keeps the
    // output alive for the check after it.
    EXPECT_EQ(out->sounding().size(), 1u);
  }
  EXPECT_TRUE(out->sounding().empty());
}

TEST(NullAudioOutput, KeepsARecentHistoryOnly) {
  NullAudioOutput out;
  const ClipPtr clip = silent_clip("tick", 0.01);
  for (std::size_t i = 0; i < NullAudioOutput::history_limit + 10; ++i) {
    // Each turn records a start and a stop, so far more than history_limit events pass through and
    // the oldest must give way.
    out.stop(out.play(clip, false, 1.0f));
  }
  EXPECT_EQ(out.events().size(), NullAudioOutput::history_limit);
  EXPECT_EQ(out.events().back().kind, NullAudioOutput::EventKind::stop);
  EXPECT_FALSE(out.playing(0));
  EXPECT_EQ(out.play(nullptr, false, 1.0f), 0u);
}

TEST(AudioClip, TakesTheTwoRatesInMonoOrStereoAndRefusesTheRest) {
  const struct {
    int rate;
    int channels;
    std::size_t samples;
    bool made;
  } cases[] = {
      {44100, 1, 441, true},  {44100, 2, 882, true},  {48000, 1, 480, true},
      {48000, 2, 960, true},  {22050, 2, 440, false}, {96000, 1, 96, false},
      {44100, 3, 441, false}, {44100, 0, 0, false},   {44100, 2, 881, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    const ClipPtr clip =
        AudioClip::make("c", c.rate, c.channels, std::vector<std::int16_t>(c.samples));
    EXPECT_EQ(clip != nullptr, c.made);
    if (clip) {
      // Samples are divided by channels before the rate: 882 stereo samples are 441 frames, and
      // 441 / 44100 is 0.01 s.
      EXPECT_DOUBLE_EQ(clip->duration(), 0.01);
    }
  }
}

TEST(ClipRegistry, FindsByNameAndAReplacedClipKeepsItsPlace) {
  ClipRegistry registry;
  const ClipPtr a = silent_clip("a", 0.1);
  const ClipPtr b = silent_clip("b", 0.1);
  const ClipPtr a2 = silent_clip("a", 0.2);
  registry.add(a);
  registry.add(b);
  registry.add(nullptr);
  registry.add(a2);
  // The new clip named "a" takes over the first slot instead of going to the end, and the null
  // clip left no entry.
  EXPECT_EQ(registry.clips(), (std::vector<ClipPtr>{a2, b}));
  EXPECT_EQ(registry.find("a"), a2);
  EXPECT_EQ(registry.find("c"), nullptr);
}

// The device opening on a thread of its own: the first sound waits for it and goes to it, with
// every later call; an opening that gives no output leaves the sounds silent, never a crash; an
// output let go before it was used still waits for its opening, so the device is closed again.
TEST(PendingAudioOutput, TheFirstCallWaitsForTheOpeningAndAFailedOneIsSilent) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const auto device = std::make_shared<NullAudioOutput>();
  PendingAudioOutput pending([released, device]() -> std::shared_ptr<AudioOutput> {
    released.wait();
    return device;
  });
  std::thread releaser([&release] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release.set_value();
  });
  const VoiceId voice = pending.play(silent_clip("click", 0.1), false, 0.5f);
  releaser.join();
  EXPECT_NE(voice, 0u);
  EXPECT_EQ(device->played(), (Names{"click"}));
  EXPECT_TRUE(pending.playing(voice));
  pending.stop(voice);
  EXPECT_FALSE(device->playing(voice));

  PendingAudioOutput failed([]() -> std::shared_ptr<AudioOutput> { return nullptr; });
  (void)failed.play(silent_clip("click", 0.1), false, 1.0f);
  failed.stop_all();
  EXPECT_NE(dynamic_cast<NullAudioOutput*>(&failed.opened()), nullptr);

  std::atomic<bool> opened = false;
  {
    PendingAudioOutput unused([&opened]() -> std::shared_ptr<AudioOutput> {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      opened = true;
      return std::make_shared<NullAudioOutput>();
    });
  }
  EXPECT_TRUE(opened);
}

// An opening that waits to be asked runs nothing until start() or the first sound; the calls
// that need no device (nothing has played yet) leave it unopened, as a run that ends silent
// leaves it.
TEST(PendingAudioOutput, AnOpeningThatWaitsBeginsAtStartOrAtTheFirstSound) {
  for (const bool by_start : {true, false}) {
    SCOPED_TRACE(by_start ? "start()" : "the first sound");
    std::atomic<int> openings = 0;
    const auto device = std::make_shared<NullAudioOutput>();
    PendingAudioOutput pending(
        [&openings, device]() -> std::shared_ptr<AudioOutput> {
          ++openings;
          return device;
        },
        PendingAudioOutput::Start::when_asked);
    pending.stop_all();
    pending.stop(7);
    pending.set_volume(7, 0.5f);
    EXPECT_FALSE(pending.playing(7));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(openings, 0);
    if (by_start) {
      pending.start();
      pending.start();
    }
    const VoiceId voice = pending.play(silent_clip("click", 0.1), false, 1.0f);
    EXPECT_TRUE(pending.playing(voice));
    EXPECT_EQ(device->played(), (Names{"click"}));
    EXPECT_EQ(openings, 1);
  }
}

}  // namespace
}  // namespace engine
