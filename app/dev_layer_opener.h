#pragma once

#include <string>

#include "engine/core/component.h"
#include "framework/event_controller.h"

namespace pondrix::app {

// A developer's way to look at a layer before the screens that open it exist (--dev-open success|ph):
// once the first board has landed it opens "Success" as a win does, or "PH" as a start
// without stamina does (its action only says in the log that the level would start).
class DevLayerOpener : public engine::Component {
 public:
  std::string layer;

  [[nodiscard]] const char* type_name() const override { return "DevLayerOpener"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;

 private:
  void open();

  EventHandler landed_action;
  bool opened = false;
};

}  // namespace pondrix::app
