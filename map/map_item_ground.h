#pragma once

#include "map/base_map_item.h"

namespace pondrix {

// A board item with no behaviour of its own.
class MapItemGround : public engine::Cloneable<MapItemGround, BaseMapItem> {
 public:
  [[nodiscard]] const char* type_name() const override { return "MapItemGround"; }
};

}  // namespace pondrix
