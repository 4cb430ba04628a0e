#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/sprite.h"

namespace engine {

// An image control of the interface.
class Image : public Cloneable<Image> {
 public:
  Sprite sprite;
  Vec4 color{1, 1, 1, 1};
  bool raycast_target = true;

  [[nodiscard]] const char* type_name() const override { return "Image"; }
};

}  // namespace engine
