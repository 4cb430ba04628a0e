#pragma once

#include "engine/core/component.h"
#include "framework/event_controller.h"

namespace pondrix {

// On the parent of the win's firework effects: when a level is won (or skipped) every direct
// child is activated, in child order. Each effect plays on activation and deactivates itself
// when it has played, so the next win sets it off again.
class FireworkHelper : public engine::Cloneable<FireworkHelper> {
 public:
  void firework_call();

  [[nodiscard]] const char* type_name() const override { return "FireworkHelper"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;

 private:
  EventHandler firework_action;
};

}  // namespace pondrix
