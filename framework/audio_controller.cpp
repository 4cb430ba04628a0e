#include "framework/audio_controller.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/zorvane.h"

namespace pondrix {

void AudioController::on_create() {
  for (const engine::ClipPtr& clip : clip_list) {
    if (!clip) {
      engine::log_warning("AudioController: an empty entry in clip_list is skipped");
      continue;
    }
    add_clip(clip);
  }
  player = game_object().get_component<engine::AudioSource>();
  if (!player) {
    engine::log_error("AudioController: no audio source on \"" + game_object().name() +
                      "\"; every cue will be silent");
  }
  // The handlers are kept as members, so on_disable() can hand RemoveListener the same objects
  // that on_enable() added.
  default_currency_action = make_handler([this] { play_sound("click"); });
  senior_currency_action = make_handler([this] { play_sound("click"); });
  click_action = make_handler([this] { play_sound("click"); });
  success_action = make_handler([this] { play_sound("success"); });
  failed_action = make_handler([this] { play_sound("failed"); });
  bgm_action = make_handler([this] { play_music(); });
  drop_action = make_handler([this] { play_sound("drop"); });
  wall_action = make_handler([this] { play_sound("wall"); });
  down_action = make_handler([this] { play_sound("down"); });
}

// Cash and Settlement have no handler: they are silent.
template <typename Fn>
void AudioController::for_each_handler(Fn fn) {
  // Subscribing and unsubscribing both walk this one list, so a cue added here is also removed on
  // disable.
  fn(Audio_Event::Default_Currency, default_currency_action);
  fn(Audio_Event::Senior_Currency, senior_currency_action);
  fn(Audio_Event::Click, click_action);
  fn(Audio_Event::Success, success_action);
  fn(Audio_Event::Failed, failed_action);
  fn(Audio_Event::BGM, bgm_action);
  fn(Audio_Event::Drop, drop_action);
  fn(Audio_Event::Wall, wall_action);
  fn(Audio_Event::Down, down_action);
}

void AudioController::on_enable() {
  for_each_handler(
      [](Audio_Event cue, const EventHandler& h) { EventController::AddListener(cue, h); });
}

void AudioController::on_disable() {
  for_each_handler(
      [](Audio_Event cue, const EventHandler& h) { EventController::RemoveListener(cue, h); });
}

void AudioController::add_clip(const engine::ClipPtr& clip) {
  // The first clip of a name wins, so the list reads top-down like the scene shows it.
  if (!clips.emplace(clip->name(), clip).second) {
    engine::log_warning("AudioController: a second clip named \"" + clip->name() + "\" is ignored");
  }
}

void AudioController::on_update() {
  if (updates_ < 2 && ++updates_ == 2 && sound_maker) sound_maker->start();
  if (sound_maker) {
    for (const engine::ClipPtr& clip : sound_maker->take_ready()) add_clip(clip);
    if (sound_maker->finished()) sound_maker.reset();
  }
  if (!clip_maker) return;
  // The music begins once the one-shots are in (a few frames, some 30 ms of work): its thread then
  // takes over the allocator's room that theirs left, where two at once kept a megabyte more.
  if (updates_ == 2 && !sound_maker && !clip_maker->started()) clip_maker->start();
  for (const engine::ClipPtr& clip : clip_maker->take_ready()) add_clip(clip);
  if (clip_maker->finished()) clip_maker.reset();
  if (music_waiting_ && clips.contains("bgm")) play_music();
}

void AudioController::play_sound(std::string clip_name) {
  if (!sound_on() || !player) return;
  auto found = clips.find(clip_name);
  if (found == clips.end() && sound_maker) {
    for (const engine::ClipPtr& clip : sound_maker->wait_for_all()) add_clip(clip);
    sound_maker.reset();
    found = clips.find(clip_name);
  }
  if (found == clips.end()) return;
  player->play_one_shot(found->second);
}

void AudioController::play_music() {
  // Each call settles the request anew: it waits again only if there is a source, sound is on, the
  // clip is missing and a maker is still held. A call made with sound off therefore cancels
  // waiting music.
  music_waiting_ = false;
  if (!player) return;
  if (!sound_on()) {
    player->stop();
    return;
  }
  const auto found = clips.find("bgm");
  if (found == clips.end()) {
    music_waiting_ = clip_maker != nullptr;
    return;
  }
  player->clip = found->second;
  player->loop = true;
  player->play();
}

bool AudioController::sound_on() {
  const Zorvane* hub = Zorvane::Instance();
  return hub && hub->player_data.sound_state;
}

}  // namespace pondrix
