#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/sprite.h"

namespace engine {

// An image control of the interface. Without a sprite it is a plain rectangle of its colour.
class Image : public Cloneable<Image> {
 public:
  enum class FillMethod { none, radial };

  Sprite sprite;
  Vec4 color{1, 1, 1, 1};
  bool raycast_target = true;
  // Radial fill: only `fill_amount` (0..1) of a turn is drawn, starting at the top, clockwise.
  FillMethod fill_method = FillMethod::none;
  float fill_amount = 1;
  // Keeps the sprite's native proportions inside the element's rectangle.
  bool preserve_aspect = false;

  [[nodiscard]] const char* type_name() const override { return "Image"; }
};

}  // namespace engine
