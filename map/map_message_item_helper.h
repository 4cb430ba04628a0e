#pragma once

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "map/level_item_message.h"

namespace pondrix {

// Level-editing scene only: colours an item by its authoring group, every frame, so that the
// designer sees which cells are auto-tiled ground, plain ground and slideway tiles.
class MapMessageItemHelper : public engine::Cloneable<MapMessageItemHelper> {
 public:
  engine::MaterialPtr trigger_mat;
  engine::MaterialPtr item_mat;
  engine::MaterialPtr default_mat;
  Group_Type group = Group_Type::Default;
  Type type = Type::Alpha;

  [[nodiscard]] const char* type_name() const override { return "MapMessageItemHelper"; }

 protected:
  void on_update() override;
};

}  // namespace pondrix
