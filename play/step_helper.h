#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/event_controller.h"

namespace engine {
class Text;
}

namespace pondrix {

// The step counter of the game screen: shown from Enter_Game until Enter_Main, it loads the
// level's budget when a game is entered and shows the piece's steps left on every Update_Step.
class StepHelper : public engine::Cloneable<StepHelper> {
 public:
  // The text that shows the number of steps left.
  engine::Handle<engine::Text> show;
  // The object that holds the counter.
  engine::Handle<engine::GameObject> son;

  void enter_game_call();
  void enter_main_call();
  void step_change();

  [[nodiscard]] const char* type_name() const override { return "StepHelper"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;

 private:
  EventHandler enter_game_action;
  EventHandler enter_main_action;
  EventHandler update_step_action;
};

}  // namespace pondrix
