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
// the out-of-steps window builds the same board again. It also keeps the level label current.
class PlayDirector : public engine::Component {
 public:
  // The level to play first; negative: the player's own.
  int start_level = -1;
  engine::Handle<engine::Text> level_label;

  [[nodiscard]] const char* type_name() const override { return "PlayDirector"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;

 private:
  void show_level();
  void landed();
  void won();
  void back_to_main();

  EventHandler landed_action;
  EventHandler won_action;
  EventHandler main_action;
  bool entering_ = false;
};

}  // namespace pondrix::app
