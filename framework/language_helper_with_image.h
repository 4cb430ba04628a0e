#pragma once

#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "framework/event_controller.h"

namespace pondrix {

// Shows `CH` or `EN` on the image control of its own object, following the hub's language.
class LanguageHelperWithImage : public engine::Cloneable<LanguageHelperWithImage> {
 public:
  engine::Sprite CH;
  engine::Sprite EN;

  [[nodiscard]] const char* type_name() const override { return "LanguageHelperWithImage"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_start() override { show(); }

 private:
  void show();

  engine::Handle<engine::Image> control_;
  EventHandler language_change_action;
};

}  // namespace pondrix
