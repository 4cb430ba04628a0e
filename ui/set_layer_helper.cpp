/*
 * Plays a settings panel in and out by animator state and mirrors three flags of the player record
 * in its icons. Enabling sets a random entry, the close button a random exit, and the event at the
 * end of either clip leads to on_animation_success, which hides the object after an exit. A click
 * changes the flag in the record first and then redraws the icon from it.
 */
#include "ui/set_layer_helper.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "framework/event_controller.h"
#include "framework/zorvane.h"
#include "ui/panel_animation_clips.h"

namespace pondrix {
namespace {

PlayerData* record() {
  Zorvane* hub = Zorvane::Instance();
  return hub ? &hub->player_data : nullptr;
}

}  // namespace

int SetLayerHelper::get_in() {
  return random_panel_entry();
}

void SetLayerHelper::on_create() {
  animator_ = game_object().get_component<engine::Animator>();
  if (!animator_) {
    engine::log_error("SetLayerHelper on '" + game_object().name() +
                      "': no animator; the panel opens and closes without animation");
    return;
  }
  animator_->on_event(kPanelAnimationSuccessEvent, [this] { on_animation_success(); });
}

engine::Animator* SetLayerHelper::animator() const {
  return animator_.get();
}

void SetLayerHelper::on_enable() {
  if (engine::Animator* a = animator()) {
    // on_animation_success switched the animator off after the previous clip, so it goes on again
    // before it gets a state.
    a->set_enabled(true);
    a->set_state(get_in());
  }
}

void SetLayerHelper::on_start() {
  update_music_state();
  update_sound_state();
  update_vibrate_state();
}

void SetLayerHelper::draw(engine::Image* icon, bool on) const {
  if (!icon) return;
  if (m_type == SettingType::切换纹理) {
    icon->sprite = state_show[on ? 0 : 1];
  } else {
    icon->color = on ? engine::Vec4(1, 1, 1, 1) : engine::Vec4(1, 1, 1, 0);
  }
}

void SetLayerHelper::update_music_state() {
  if (const PlayerData* data = record()) draw(music_state.get(), data->music_state);
}

void SetLayerHelper::update_sound_state() {
  if (const PlayerData* data = record()) draw(sound_state.get(), data->sound_state);
}

void SetLayerHelper::update_vibrate_state() {
  if (const PlayerData* data = record()) draw(vibrate_state.get(), data->vibrate_state);
}

void SetLayerHelper::on_click_music_state() {
  EventController::SendMessage(Audio_Event::Click);
  if (PlayerData* data = record()) data->change_music_state();
  update_music_state();
}

void SetLayerHelper::on_click_sound_state() {
  EventController::SendMessage(Audio_Event::Click);
  if (PlayerData* data = record()) data->change_sound_state();
  update_sound_state();
}

void SetLayerHelper::on_click_vibrate_state() {
  EventController::SendMessage(Audio_Event::Click);
  if (PlayerData* data = record()) data->change_vibrate_state();
  update_vibrate_state();
}

void SetLayerHelper::on_click_close() {
  EventController::SendMessage(Audio_Event::Click);
  if (engine::Animator* a = animator()) {
    a->set_enabled(true);
    // The exit is drawn afresh and need not match the entry: a panel that dropped in with 10 may
    // leave with 20 + 1 = 21.
    a->set_state(get_in() + kPanelExitOffset);
  } else {
    // Without an animator no end event will come to hide the panel, so it is hidden here.
    game_object().set_active(false);
  }
}

void SetLayerHelper::on_animation_success() {
  engine::Animator* a = animator();
  if (!a) return;
  a->set_enabled(false);
  // The state tells which clip ended: 20 % 10 is 0, an entry, and the panel stays; 21 % 10 is 1,
  // an exit, and it goes.
  if (is_panel_exit(a->state())) game_object().set_active(false);
}

}  // namespace pondrix
