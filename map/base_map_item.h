#pragma once

#include "engine/core/component.h"
#include "map/level_item_message.h"

namespace pondrix {

// Common base of the board-item components. The three fields are set on the templates for the
// level-editing scene and are not read by the game.
class BaseMapItem : public engine::Component {
 public:
  Group group = Group::Alpha;
  Type type = Type::Alpha;
  bool trigger = false;

  [[nodiscard]] const char* type_name() const override { return "BaseMapItem"; }
};

}  // namespace pondrix
