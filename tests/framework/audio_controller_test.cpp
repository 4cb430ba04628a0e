#include "framework/audio_controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_output.h"
#include "engine/core/game_object.h"
#include "engine/platform/settings_store.h"
#include "framework/zorvane.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

using Names = std::vector<std::string>;

// Makes a mono clip of zero samples, so sample count and frame count are the same: 0.2 seconds
// gives 8820 samples. Nothing here depends on how a clip sounds, only on its name and length.
engine::ClipPtr silent_clip(std::string name, double seconds) {
  return engine::AudioClip::make(
      std::move(name), 44100, 1,
      std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 44100)));
}

// The 8 second music outlasts every advance() in these tests, while a 0.2 second one-shot is over
// after a half-second step.
std::vector<engine::ClipPtr> clips_named(const Names& names) {
  std::vector<engine::ClipPtr> list;
  for (const std::string& n : names) list.push_back(silent_clip(n, n == "bgm" ? 8.0 : 0.2));
  return list;
}

const Names kAllClips = {"click", "success", "failed", "drop", "down", "wall", "bgm"};

// A hub with a fresh player record (sound on) and the controller on an object with its source.
class AudioControllerTest : public testing_support::SceneFixture {
 protected:
  // Listeners live in static state shared by the whole process, so leftovers are cleared before
  // anything registers. The output goes in before a controller exists, so even the first cue is
  // recorded.
  void SetUp() override {
    EventController::Clear();
    scene->service<engine::AudioService>().set_output(out);
    scene->create_object("Zorvane").add_component<Zorvane>();
  }
  void TearDown() override {
    SceneFixture::TearDown();
    EventController::Clear();
  }

  // The controller on an object of its own, beside a source, before the scene loads.
  AudioController& add_controller() {
    engine::GameObject& object = scene->create_object("Audio");
    source = &object.add_component<engine::AudioSource>();
    return object.add_component<AudioController>();
  }
  AudioController& build(const Names& clip_names, bool with_source = true) {
    engine::GameObject& object = scene->create_object("Audio");
    if (with_source) source = &object.add_component<engine::AudioSource>();
    AudioController& c = object.add_component<AudioController>();
    c.clip_list = clips_named(clip_names);
    scene->load();
    controller = &c;
    return c;
  }
  PlayerData& record() { return Zorvane::Instance()->player_data; }
  // Clip names the cue started, or nothing.
  Names played_by(Audio_Event cue) {
    out->clear_events();
    EventController::SendMessage(cue);
    return out->played();
  }
  engine::VoiceId music_voice() const {
    for (auto it = out->events().rbegin(); it != out->events().rend(); ++it) {
      if (it->clip == "bgm" && it->kind == engine::NullAudioOutput::EventKind::play) {
        return it->voice;
      }
    }
    return 0;
  }

  // Must stay declared before use_store, which refers to it: members are built in this order and
  // destroyed in reverse.
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore use_store{store};
  std::shared_ptr<engine::NullAudioOutput> out = std::make_shared<engine::NullAudioOutput>();
  // Not owned: both pointers refer to components that belong to the scene, and are stale once
  // their object is destroyed.
  engine::AudioSource* source = nullptr;
  AudioController* controller = nullptr;
};

TEST_F(AudioControllerTest, EveryCuePlaysItsClipAndCashAndSettlementHaveNoHandler) {
  build(kAllClips);
  const struct {
    Audio_Event cue;
    Names played;
  } cases[] = {
      {Audio_Event::Default_Currency, {"click"}},
      {Audio_Event::Senior_Currency, {"click"}},
      {Audio_Event::Click, {"click"}},
      {Audio_Event::Success, {"success"}},
      {Audio_Event::Failed, {"failed"}},
      {Audio_Event::Cash, {}},
      {Audio_Event::Settlement, {}},
      {Audio_Event::BGM, {"bgm"}},
      {Audio_Event::Drop, {"drop"}},
      {Audio_Event::Wall, {"wall"}},
      {Audio_Event::Down, {"down"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("cue " + std::to_string(static_cast<int>(c.cue)));
    EXPECT_EQ(played_by(c.cue), c.played);
    // An empty expectation means more than silence: no listener may be registered for that cue at
    // all.
    EXPECT_EQ(EventController::HasListener(c.cue), !c.played.empty());
  }
  // Drop, Wall and Down came after BGM in the table, so this also shows that one-shots leave the
  // source's clip and playback alone.
  EXPECT_TRUE(source->is_playing()) << "the music is the source's own clip";
  EXPECT_EQ(source->clip->name(), "bgm");
  EXPECT_TRUE(source->loop);
}

TEST_F(AudioControllerTest, AClickDuringTheMusicPlaysOverItWithoutStoppingIt) {
  build(kAllClips);
  EventController::SendMessage(Audio_Event::BGM);
  const engine::VoiceId music = music_voice();
  out->advance(1.0);
  EventController::SendMessage(Audio_Event::Click);
  EventController::SendMessage(Audio_Event::Down);
  EventController::SendMessage(Audio_Event::Down);
  // Two Down cues with no time between them give two voices; the second does not cut off the
  // first.
  EXPECT_EQ(out->sounding(), (Names{"bgm", "click", "down", "down"}));
  EXPECT_DOUBLE_EQ(out->position(music), 1.0) << "the same voice, uninterrupted";
  out->advance(0.5);
  EXPECT_EQ(out->sounding(), (Names{"bgm"}));
}

TEST_F(AudioControllerTest, WithSoundOffNoCueSoundsAndTheBgmCueStopsTheMusic) {
  build(kAllClips);
  EventController::SendMessage(Audio_Event::BGM);
  // No time passes after this, so the one-shot cannot have run out by itself: switching the sound
  // off must silence it along with the music.
  EventController::SendMessage(Audio_Event::Success);
  ASSERT_EQ(out->sounding(), (Names{"bgm", "success"}));

  record().change_sound_state();  // publishes BGM itself
  EXPECT_FALSE(record().sound_state);
  EXPECT_TRUE(out->sounding().empty());
  EXPECT_FALSE(source->is_playing());
  // Walks the cue values from 0 up to Down, so a cue numbered after Down would not be covered
  // here.
  for (int cue = 0; cue <= static_cast<int>(Audio_Event::Down); ++cue) {
    EXPECT_TRUE(played_by(static_cast<Audio_Event>(cue)).empty()) << "cue " << cue;
  }
  EXPECT_TRUE(out->sounding().empty());
}

TEST_F(AudioControllerTest, SwitchingSoundOffAndOnRestartsTheMusicFromItsBeginning) {
  build(kAllClips);
  EventController::SendMessage(Audio_Event::BGM);
  const engine::VoiceId first = music_voice();
  out->advance(3.0);
  EXPECT_DOUBLE_EQ(out->position(first), 3.0);

  // Each call flips the state and publishes BGM: the first stops the music, the second starts it
  // on a new voice at 0 rather than resuming at 3.0.
  record().change_sound_state();
  record().change_sound_state();
  ASSERT_TRUE(record().sound_state);
  const engine::VoiceId again = music_voice();
  EXPECT_NE(again, first);
  EXPECT_FALSE(out->playing(first));
  EXPECT_EQ(out->position(again), 0.0);
  EXPECT_EQ(out->sounding(), (Names{"bgm"}));

  // A BGM cue while the music plays starts it over too, on one voice only.
  out->advance(2.0);
  EventController::SendMessage(Audio_Event::BGM);
  EXPECT_EQ(out->position(music_voice()), 0.0);
  EXPECT_EQ(out->sounding(), (Names{"bgm"}));
}

TEST_F(AudioControllerTest, MissingClipsAreSilentAndTheOthersStillPlay) {
  build({"click", "success", "down"});
  EXPECT_TRUE(played_by(Audio_Event::Wall).empty());
  EXPECT_TRUE(played_by(Audio_Event::BGM).empty());
  EXPECT_FALSE(source->is_playing());
  EXPECT_EQ(played_by(Audio_Event::Down), (Names{"down"}));
  // With no "bgm", sound off still stops the source.
  source->clip = silent_clip("jingle", 4.0);
  // Started on the source directly, past the controller's map, so the stop below cannot depend on
  // finding a clip by name.
  source->play();
  record().change_sound_state();
  EXPECT_FALSE(source->is_playing());
}

TEST_F(AudioControllerTest, ADisabledControllerHearsNothingAndReEnablingRegistersOnce) {
  build(kAllClips);
  controller->set_enabled(false);
  for (int cue = 0; cue <= static_cast<int>(Audio_Event::Down); ++cue) {
    EXPECT_FALSE(EventController::HasListener(static_cast<Audio_Event>(cue))) << "cue " << cue;
  }
  // If enabling added listeners on top of old ones, the single Click below would play "click"
  // twice.
  controller->set_enabled(true);
  controller->set_enabled(false);
  controller->set_enabled(true);
  EXPECT_EQ(played_by(Audio_Event::Click), (Names{"click"}));
}

TEST_F(AudioControllerTest, TheClipMapIsBuiltInListOrderSkippingEmptyEntriesFirstNameWins) {
  AudioController& c = add_controller();
  const engine::ClipPtr first_click = silent_clip("click", 0.1);
  c.clip_list = {first_click, nullptr, silent_clip("click", 0.3), silent_clip("wall", 0.1)};
  scene->load();
  EXPECT_EQ(c.clips.size(), 2u);
  EXPECT_EQ(c.clips.at("click"), first_click);
  EXPECT_TRUE(log.contains("a second clip named \"click\""));
  EXPECT_EQ(c.player.get(), source);

  // init() replaces the map wholesale.
  c.init({{"down", silent_clip("down", 0.1)}});
  EXPECT_TRUE(played_by(Audio_Event::Click).empty());
  EXPECT_EQ(played_by(Audio_Event::Down), (Names{"down"}));
}

// Music asked for while it is still being made starts the frame it arrives, unless the player
// turned the sound off meanwhile; a one-shot needs no wait.
TEST_F(AudioControllerTest, MusicStillBeingMadeStartsWhenItArrivesUnlessSoundWentOff) {
  for (const bool sound_off_meanwhile : {false, true}) {
    SCOPED_TRACE(sound_off_meanwhile ? "sound off meanwhile" : "sound on");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    engine::GameObject& object = scene->create_object("Audio");
    object.set_active(false);  // so that creation sees the clip list on the second round
    source = &object.add_component<engine::AudioSource>();
    AudioController& c = object.add_component<AudioController>();
    c.clip_list = clips_named({"click"});
    c.clip_maker = std::make_shared<engine::ClipMaker>(
        std::vector<engine::ClipMaker::Recipe>{[released](std::stop_token) {
          released.wait();
          return silent_clip("bgm", 8.0);
        }});
    object.set_active(true);
    scene->load();
    controller = &c;

    EXPECT_TRUE(played_by(Audio_Event::BGM).empty());
    EXPECT_EQ(played_by(Audio_Event::Click), (Names{"click"}));
    if (sound_off_meanwhile) record().change_sound_state();
    out->clear_events();
    release.set_value();
    // The maker's thread hands the clip over at some frame: wait for it, within reason.
    for (int i = 0; i < 2000 && c.clip_maker; ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(c.clip_maker, nullptr) << "the maker is let go once its clips are in";
    EXPECT_TRUE(c.clips.contains("bgm"));
    EXPECT_EQ(out->played(), sound_off_meanwhile ? Names{} : Names{"bgm"});
    EXPECT_EQ(source->is_playing(), !sound_off_meanwhile);
    scene->destroy(object);
    frames(1);
    if (sound_off_meanwhile) record().change_sound_state();
  }
}

// One-shots still being made when their cue comes: the cue waits for them and sounds at once,
// never silently dropped; the ones made by a later frame are taken in without a wait. A cue
// whose clip no recipe makes stays silent.
TEST_F(AudioControllerTest, AOneShotStillBeingMadeSoundsWhenItsCueComes) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  AudioController& c = add_controller();
  c.sound_maker = std::make_shared<engine::ClipMaker>(std::vector<engine::ClipMaker::Recipe>{
      [released](std::stop_token) {
        released.wait();
        return silent_clip("click", 0.1);
      },
      [](std::stop_token) { return silent_clip("wall", 0.1); }});
  scene->load();
  controller = &c;
  frames(1);
  EXPECT_FALSE(c.clips.contains("click"));
  // Released from another thread while the cue below already waits.
  std::thread releaser([&release] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release.set_value();
  });
  EXPECT_EQ(played_by(Audio_Event::Click), (Names{"click"}));
  releaser.join();
  EXPECT_EQ(c.sound_maker, nullptr) << "every one-shot is in";
  EXPECT_EQ(played_by(Audio_Event::Wall), (Names{"wall"}));
  EXPECT_TRUE(played_by(Audio_Event::Down).empty());
}

// Makers that wait to be asked are begun in the second frame, once the first is drawn, so their
// threads leave the start alone; a cue that needs a one-shot before then begins its maker and
// waits for it.
TEST_F(AudioControllerTest, WaitingMakersBeginInTheSecondFrameOrWithTheCueThatNeedsThem) {
  std::atomic<int> music_runs{0};
  AudioController& c = add_controller();
  c.sound_maker = std::make_shared<engine::ClipMaker>(
      std::vector<engine::ClipMaker::Recipe>{
          [](std::stop_token) { return silent_clip("click", 0.1); }},
      engine::ClipMaker::Start::when_asked);
  c.clip_maker = std::make_shared<engine::ClipMaker>(
      std::vector<engine::ClipMaker::Recipe>{[&music_runs](std::stop_token) {
        ++music_runs;
        return silent_clip("bgm", 8.0);
      }},
      engine::ClipMaker::Start::when_asked);
  scene->load();
  controller = &c;
  frames(1);
  EXPECT_FALSE(c.sound_maker->started());
  EXPECT_FALSE(c.clip_maker->started());
  EXPECT_EQ(music_runs, 0);

  EXPECT_EQ(played_by(Audio_Event::Click), (Names{"click"}));
  EXPECT_EQ(c.sound_maker, nullptr) << "the cue took every one-shot in";
  EXPECT_FALSE(c.clip_maker->started());

  for (int i = 0; i < 2000 && c.clip_maker; ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(c.clip_maker, nullptr);
  EXPECT_EQ(music_runs, 1);
  EXPECT_TRUE(c.clips.contains("bgm"));
}

// The music's maker is begun only once every one-shot is in, so that the two are never made on
// two threads at once.
TEST_F(AudioControllerTest, MusicIsBegunOnceTheOneShotsAreIn) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  AudioController& c = add_controller();
  c.sound_maker = std::make_shared<engine::ClipMaker>(
      std::vector<engine::ClipMaker::Recipe>{[released](const std::stop_token& stop) {
        while (released.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
               !stop.stop_requested()) {
        }
        return silent_clip("click", 0.1);
      }},
      engine::ClipMaker::Start::when_asked);
  c.clip_maker = std::make_shared<engine::ClipMaker>(
      std::vector<engine::ClipMaker::Recipe>{
          [](std::stop_token) { return silent_clip("bgm", 8.0); }},
      engine::ClipMaker::Start::when_asked);
  scene->load();
  controller = &c;
  frames(5);
  ASSERT_NE(c.sound_maker, nullptr);
  EXPECT_TRUE(c.sound_maker->started());
  EXPECT_FALSE(c.clip_maker->started()) << "the one-shots are still being made";
  release.set_value();
  for (int i = 0; i < 2000 && c.clip_maker; ++i) {
    frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(c.sound_maker, nullptr);
  EXPECT_EQ(c.clip_maker, nullptr);
  EXPECT_TRUE(c.clips.contains("click") && c.clips.contains("bgm"));
}

// Letting the maker go stops the recipe it is running and waits for it: a short run never
// leaves a thread behind or pays for the whole music.
TEST(ClipMakerTest, RecipesRunInOrderAndDestroyingStopsTheRunningOne) {
  {
    // The null recipe and the one returning an empty clip yield nothing, yet must not keep "b"
    // from being made.
    engine::ClipMaker maker({[](std::stop_token) { return silent_clip("a", 0.1); }, nullptr,
                             [](std::stop_token) { return engine::ClipPtr(); },
                             [](std::stop_token) { return silent_clip("b", 0.1); }});
    std::vector<std::string> names;
    // This loop relies on finished() staying false while a clip still waits to be taken; otherwise
    // "b" could be missed.
    while (!maker.finished()) {
      for (const engine::ClipPtr& clip : maker.take_ready()) names.push_back(clip->name());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  }
  // Declared outside the maker's block because its thread uses them by reference. The plain bools
  // can be read afterwards since destroying the maker waits for that thread.
  std::promise<void> started;
  bool saw_stop = false;
  bool second_ran = false;
  {
    engine::ClipMaker maker({[&](const std::stop_token& stop) {
                               started.set_value();
                               while (!stop.stop_requested()) std::this_thread::yield();
                               saw_stop = true;
                               return engine::ClipPtr();
                             },
                             [&](std::stop_token) {
                               second_ran = true;
                               return engine::ClipPtr();
                             }});
    // Makes sure the first recipe is already running when the maker is destroyed; otherwise it
    // might not start and saw_stop would stay false.
    started.get_future().wait();
  }
  EXPECT_TRUE(saw_stop);
  EXPECT_FALSE(second_ran);
}

TEST_F(AudioControllerTest, WithoutASourceOrAHubEveryCueIsSilentAndNothingBreaks) {
  build(kAllClips, /*with_source=*/false);
  EXPECT_TRUE(log.contains("AudioController: no audio source on \"Audio\""));
  for (int cue = 0; cue <= static_cast<int>(Audio_Event::Down); ++cue) {
    EXPECT_TRUE(played_by(static_cast<Audio_Event>(cue)).empty()) << "cue " << cue;
  }
  // The direct calls must cope with the absent source too, not just the cue handlers.
  controller->play_music();
  controller->play_sound("click");
  EXPECT_TRUE(out->sounding().empty());

  // A second controller with a source, but the hub gone: no player record, no sound.
  engine::GameObject& other = scene->create_object("Audio2");
  other.set_active(false);  // so that creation sees the clip list
  other.add_component<engine::AudioSource>();
  other.add_component<AudioController>().clip_list = clips_named(kAllClips);
  other.set_active(true);
  EXPECT_EQ(played_by(Audio_Event::Click), (Names{"click"})) << "while the hub is there";
  // The second controller keeps its source and clips, so the silence below comes from the missing
  // player record alone.
  scene->destroy(*scene->find("Zorvane"));
  frames(1);
  ASSERT_EQ(Zorvane::Instance(), nullptr);
  EXPECT_TRUE(played_by(Audio_Event::Click).empty());
  EXPECT_TRUE(played_by(Audio_Event::BGM).empty());
}

}  // namespace
}  // namespace pondrix
