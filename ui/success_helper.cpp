#include "ui/success_helper.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/zorvane.h"
#include "play/interface_paths.h"
#include "rewards/ad_controller.h"

namespace pondrix {
namespace {

template <typename T>
engine::Handle<T> child_component(const engine::GameObject& root, const char* path) {
  engine::GameObject* child = root.find(path);
  T* found = child ? child->get_component<T>() : nullptr;
  if (!found) engine::log_error(std::string("SuccessHelper: \"") + path + "\" is missing");
  return engine::Handle<T>(found);
}

// The doubled reward of a multiplier, held to what the balance can take.
int doubled_reward(int zoom) {
  return static_cast<int>(
      std::min<std::int64_t>(std::int64_t{zoom} * SuccessHelper::kReward, INT_MAX));
}

}  // namespace

void SuccessHelper::on_create() {
  const engine::GameObject& root = game_object();
  animator = engine::Handle<engine::Animator>(root.get_component<engine::Animator>());
  if (!animator) engine::log_error("SuccessHelper: the result screen has no animator");
  if (!double_get) double_get = child_component<engine::Button>(root, ui_paths::kSuccessDouble);
  if (!default_get) default_get = child_component<engine::Button>(root, ui_paths::kSuccessDefault);
  if (!share_game) share_game = child_component<engine::Button>(root, ui_paths::kSuccessShare);
  if (!zoom_show) zoom_show = child_component<engine::Text>(root, ui_paths::kSuccessZoomText);
  if (!son) son = child_component<engine::Animator>(root, ui_paths::kSuccessSweep);

  const engine::Handle<SuccessHelper> self(this);
  const auto bind = [&self](const engine::Handle<engine::Button>& button,
                            void (SuccessHelper::*handler)()) {
    if (!button) return;
    button->on_click.add_listener([self, handler] {
      if (SuccessHelper* helper = self.get()) (helper->*handler)();
    });
  };
  bind(double_get, &SuccessHelper::on_click_double);
  bind(default_get, &SuccessHelper::on_click_default);
  bind(share_game, &SuccessHelper::on_click_share);
  if (animator) {
    animator->on_event("on_animation_in_success", [this] { on_animation_in_success(); });
    animator->on_event("on_animation_out_success", [this] { on_animation_out_success(); });
  }

  open_share_action = make_handler([this] { set_share_shown(false); });
  close_share_action = make_handler([this] { set_share_shown(true); });
  done_share_action = make_handler([this] { set_share_shown(false); });
}

void SuccessHelper::on_enable() {
  EventController::SendMessage(Audio_Event::Success);
  // Nothing is claimable and nothing sweeps until the entry has levelled up: a reward taken
  // during the entry would skip its end, and with it the level's advance.
  claimed = false;
  set_buttons_interactable(false);
  if (son) son->set_enabled(false);
  rewind_sweep();
  if (animator) animator->set_enabled(true);
  set_share_shown(true);
  if (animator) animator->set_state(get_in());
  EventController::AddListener(UIEvent::Open_Share, open_share_action);
  EventController::AddListener(UIEvent::Close_Share, close_share_action);
  EventController::AddListener(UIEvent::Done_Share, done_share_action);
  // Without its animations (logged at creation) the screen still levels up and closes.
  if (!animator) on_animation_in_success();
}

void SuccessHelper::on_disable() {
  EventController::RemoveListener(UIEvent::Open_Share, open_share_action);
  EventController::RemoveListener(UIEvent::Close_Share, close_share_action);
  EventController::RemoveListener(UIEvent::Done_Share, done_share_action);
}

int SuccessHelper::get_in() {
  return std::bernoulli_distribution(0.5)(random) ? 10 : 0;
}

void SuccessHelper::update_zoom(int zoom) {
  m_zoom = zoom;
  if (zoom_show) zoom_show->text = "X  " + std::to_string(zoom);
}

void SuccessHelper::on_animation_in_success() {
  if (animator) animator->set_enabled(false);
  // The hub's handler advances and saves the level at once, so the check below reads the new
  // level.
  EventController::SendMessage(Game_Event::Level_Up);
  set_buttons_interactable(true);
  if (son) {
    // A completed double reward left the pointer stopped; each screen sweeps anew.
    son->speed = 1;
    son->set_enabled(true);
  }
  // The roulette is due when the new level is a multiple of the hub's interval; an interval
  // that is not positive is a designer error and never due.
  const Zorvane* hub = Zorvane::Instance();
  if (hub && hub->turntable > 0 && hub->player_data.level % hub->turntable == 0) {
    ADController::show_turntable(true, {}, true);
  }
}

void SuccessHelper::on_click_default() {
  if (claimed) return;
  claimed = true;
  set_buttons_interactable(false);
  EventController::SendMessage(Audio_Event::Click);
  if (Zorvane* hub = Zorvane::Instance()) hub->player_data.add_default_currency(kReward, true);
  play_exit();
}

void SuccessHelper::on_click_double() {
  if (claimed) return;
  claimed = true;
  set_buttons_interactable(false);
  // The pointer stops on its zone; m_zoom keeps the multiplier it shows.
  if (son) son->speed = 0;
  EventController::SendMessage(Audio_Event::Click);
  const engine::Handle<SuccessHelper> self(this);
  ADController::show_video(
      [self] {
        SuccessHelper* helper = self.get();
        if (!helper) return;
        if (Zorvane* hub = Zorvane::Instance()) {
          hub->player_data.add_default_currency(doubled_reward(helper->m_zoom), true);
        }
        helper->play_exit();
      },
      [self] {
        SuccessHelper* helper = self.get();
        if (!helper) return;
        // Nothing was paid: the player chooses again while the sweep goes on.
        helper->claimed = false;
        helper->set_buttons_interactable(true);
        if (helper->son) helper->son->speed = 1;
      });
}

void SuccessHelper::on_click_share() {
  EventController::SendMessage(Audio_Event::Click);
}

void SuccessHelper::on_animation_out_success() {
  if (animator) animator->set_enabled(false);
  game_object().set_active(false);
  EventController::SendMessage(Game_State::Enter_Main);
}

void SuccessHelper::play_exit() {
  if (son) son->set_enabled(false);
  if (!animator) {
    on_animation_out_success();
    return;
  }
  animator->set_enabled(true);
  animator->set_state(get_in() + 1);
}

// The sweep starts over from its first pose each time it is enabled. Its contacts are swept, so
// a pointer that jumped there from where the last screen left it would "pass" every zone in
// between and take the last one's multiplier; put there while the layer opens (its collider
// comes in fresh), it is simply where it starts.
void SuccessHelper::rewind_sweep() const {
  const engine::Animator* sweep = son.get();
  if (!sweep || !sweep->clips()) return;
  const auto clip = sweep->clips()->find(sweep->state());
  if (clip == sweep->clips()->end()) return;
  for (const engine::AnimationTrack& track : clip->second.tracks) {
    engine::GameObject* target =
        track.path.empty() ? &sweep->game_object() : sweep->game_object().find(track.path);
    if (!target) continue;
    const engine::Vec3 start = track.sample(0);
    switch (track.property) {
      case engine::AnimatedProperty::local_position:
        target->transform().set_local_position(start);
        break;
      case engine::AnimatedProperty::local_scale:
        target->transform().set_local_scale(start);
        break;
      case engine::AnimatedProperty::local_euler_angles:
        target->transform().set_local_euler_angles(start);
        break;
      case engine::AnimatedProperty::canvas_group_alpha:
        break;
    }
  }
}

void SuccessHelper::set_buttons_interactable(bool interactable) const {
  if (double_get) double_get->interactable = interactable;
  if (default_get) default_get->interactable = interactable;
}

void SuccessHelper::set_share_shown(bool shown) const {
  if (share_game) share_game->game_object().set_active(shown);
}

}  // namespace pondrix
