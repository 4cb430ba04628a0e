#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/render/text_mesh.h"
#include "framework/event_controller.h"

namespace pondrix {

// Shows `CH` or `EN` on the text mesh control of its own object, following the hub's language.
class LanguageHelperWithTextMesh : public engine::Cloneable<LanguageHelperWithTextMesh> {
 public:
  std::string CH;
  std::string EN;

  [[nodiscard]] const char* type_name() const override { return "LanguageHelperWithTextMesh"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_start() override { show(); }

 private:
  void show();

  engine::Handle<engine::TextMesh> control_;
  EventHandler language_change_action;
};

}  // namespace pondrix
