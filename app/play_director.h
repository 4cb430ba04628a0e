#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/event_controller.h"

namespace engine {
class Text;
}

namespace pondrix::app {

// Runs the flow the main and game screens will run once they exist: after the piece lands it
// enters play, a win levels up and builds the next board under the loading curtain, and closing
// the out-of-steps window builds the same board again. It also keeps the level, currency and
// stamina labels current, slides the header buttons in and out as the game screen does, and
// answers them: restart rebuilds the board under the curtain, skip wins the level after a video.
class PlayDirector : public engine::Component {
 public:
  // The level to play first; negative: the player's own.
  int start_level = -1;
  engine::Handle<engine::Text> cash_label;
  engine::Handle<engine::Text> power_label;
  // The game screen's header buttons, laid out off screen (where the main screen keeps them):
  // they slide in by 300 units when a game is entered and out again when it is won.
  engine::Handle<engine::GameObject> skip_button;
  engine::Handle<engine::GameObject> restart_button;

  [[nodiscard]] const char* type_name() const override { return "PlayDirector"; }

 protected:
  void on_create() override;
  void on_start() override;
  void on_enable() override;
  void on_disable() override;

 private:
  void show_level();
  void landed();
  void won();
  void back_to_main();
  void slide_buttons(float toward_centre) const;
  void on_click_skip();
  void on_click_restart();

  EventHandler landed_action;
  EventHandler won_action;
  EventHandler main_action;
  EventHandler enter_game_action;
  bool entering_ = false;
};

}  // namespace pondrix::app
