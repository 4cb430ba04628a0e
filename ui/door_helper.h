#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class InputField;
}

namespace pondrix {

// The developer's level door, on the "Door" layer: type a level index into the field of its
// child "InputField", end the edit, press the level button, and the board of that level asset
// is built in place of the current one. The saved level does not change. An index with no level
// asset is refused (logged) and the board stays as it is.
class DoorHelper : public engine::Cloneable<DoorHelper> {
 public:
  // Found at creation; its end of editing runs on_input_done.
  engine::Handle<engine::InputField> input;
  // The index typed last.
  int index = 0;

  // The field's text read as a decimal integer (surrounding spaces and a sign allowed); any
  // other text leaves `index` as it is.
  void on_input_done();
  void on_click_level();
  void on_click_money() {}
  void on_click_hide() {}

  void remap_references(const engine::CloneMap& map) override;
  [[nodiscard]] const char* type_name() const override { return "DoorHelper"; }

 protected:
  void on_create() override;
};

}  // namespace pondrix
