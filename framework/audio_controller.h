#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_maker.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/event_controller.h"

namespace pondrix {

// Turns the sound cues of the bus into sounds, through the one audio source on its object: the
// looping music ("bgm") and every effect as a one-shot over it. The player's sound switch
// governs both; without a hub (so without a player record) it stays silent.
class AudioController : public engine::Component {
 public:
  // Designer-set: the clips it can play, each known by its name.
  std::vector<engine::ClipPtr> clip_list;
  // By name, built from clip_list at creation.
  std::unordered_map<std::string, engine::ClipPtr> clips;
  // Clips still being made (the music, at start): each is taken in the frame it is ready, and
  // music asked for before then starts at that moment.
  std::shared_ptr<engine::ClipMaker> clip_maker;
  // One-shots still being made (at start): taken in as they are ready; a cue for one that is not
  // in yet waits for them, so that no cue is ever silent. They are short, so a few frames in they
  // are usually all there.
  std::shared_ptr<engine::ClipMaker> sound_maker;
  // Either maker may wait to be asked: the one-shots' is begun in the second frame, once the
  // first is on the screen, or at once by a cue that needs its clips; the music's once the
  // one-shots are in.
  // The audio source on the same object, found at creation.
  engine::Handle<engine::AudioSource> player;

  // Plays the clip once over whatever is sounding, if sound is on and the clip is known.
  void play_sound(std::string clip_name);
  // Sound off: stops the source. Sound on: (re)starts "bgm" from its beginning, looping.
  void play_music();
  void init(std::unordered_map<std::string, engine::ClipPtr> map) { clips = std::move(map); }

  [[nodiscard]] const char* type_name() const override { return "AudioController"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_update() override;

 private:
  [[nodiscard]] static bool sound_on();
  void add_clip(const engine::ClipPtr& clip);
  template <typename Fn>
  void for_each_handler(Fn fn);

  EventHandler default_currency_action;
  EventHandler senior_currency_action;
  EventHandler click_action;
  EventHandler success_action;
  EventHandler failed_action;
  EventHandler bgm_action;
  EventHandler drop_action;
  EventHandler wall_action;
  EventHandler down_action;
  // Music was asked for while its clip was still being made.
  bool music_waiting_ = false;
  int updates_ = 0;
};

}  // namespace pondrix
