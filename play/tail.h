#pragma once

#include "engine/core/component.h"
#include "framework/event_controller.h"

namespace pondrix {

// On the object that carries the piece's trail: the trail shows only while a game runs, from
// In_Game until the main screen is back (In_Main).
class Tail : public engine::Cloneable<Tail> {
 public:
  void enter_game_call();
  void enter_main_call();

  [[nodiscard]] const char* type_name() const override { return "Tail"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;

 private:
  EventHandler in_game_action;
  EventHandler in_main_action;
};

}  // namespace pondrix
