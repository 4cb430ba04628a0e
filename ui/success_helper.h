#pragma once

#include <random>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/event_controller.h"

namespace engine {
class Animator;
class Button;
class Text;
}  // namespace engine

namespace pondrix {

// The result screen, on the root of the "Success" layer. Opened when a level is won: the entry
// animation plays, its end levels up and starts the pointer's sweep over the multiplier zones;
// the player takes kReward currency ("Default") or kReward times the multiplier the pointer
// shows after a video ("Double"); the exit animation then sends the game back to the main
// screen. One reward per screen: claiming one disables both buttons until the next opening.
//
// Its children are found by the paths of ui_paths (kSuccess...): the three buttons, the
// multiplier text and the sweep with its animator. The root's animator plays the entry (State 0
// or 10) and the exit (1 or 11) and calls on_animation_in_success and on_animation_out_success
// at their ends.
class SuccessHelper : public engine::Component {
 public:
  static constexpr int kReward = 50;

  engine::Handle<engine::Button> double_get;
  engine::Handle<engine::Button> default_get;
  engine::Handle<engine::Button> share_game;
  engine::Handle<engine::Text> zoom_show;
  engine::Handle<engine::Animator> son;
  // The multiplier of the zone the pointer last entered; kept from one screen to the next.
  int m_zoom = 2;

  // The entry variant: 0 or 10 with equal chance; the exit is the variant plus one.
  [[nodiscard]] int get_in();
  void update_zoom(int zoom);

  void on_click_double();
  void on_click_default();
  void on_click_share();
  void on_animation_in_success();
  void on_animation_out_success();

  [[nodiscard]] const char* type_name() const override { return "SuccessHelper"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;

 private:
  void set_buttons_interactable(bool interactable) const;
  void set_share_shown(bool shown) const;
  void play_exit();
  void rewind_sweep() const;

  engine::Handle<engine::Animator> animator;
  EventHandler open_share_action;
  EventHandler close_share_action;
  EventHandler done_share_action;
  std::mt19937 random{std::random_device{}()};
  // A reward was paid (or its video is out) on this opening.
  bool claimed = false;
};

}  // namespace pondrix
