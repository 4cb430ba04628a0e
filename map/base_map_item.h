#pragma once

#include "engine/core/component.h"
#include "map/level_item_message.h"

namespace engine {
class GameObject;
}

namespace pondrix {

// Common base of the board-item components. The three fields are set on the templates for the
// level-editing scene and are not read by the game.
class BaseMapItem : public engine::Component {
 public:
  Group group = Group::Alpha;
  Type type = Type::Alpha;
  bool trigger = false;

  // A retired board's item goes back to the object pool, and the next board takes it as it is:
  // before that, it undoes what a board and its play did to it, so that it is again what a
  // fresh copy of `prefab`, its template, would be once the board builder has placed it. It
  // runs once the pool holds the copy again, inactive.
  virtual void reset_to(const engine::GameObject& /*prefab*/) {}

  [[nodiscard]] const char* type_name() const override { return "BaseMapItem"; }
};

}  // namespace pondrix
