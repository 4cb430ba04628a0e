#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

// An image control of the interface. Without a sprite it is a plain rectangle of its colour.
class Image : public Cloneable<Image, Graphic> {
 public:
  enum class FillMethod { none, radial };

  Sprite sprite;
  // Radial fill: only `fill_amount` (0..1) of a turn is drawn, starting at the top, clockwise.
  FillMethod fill_method = FillMethod::none;
  float fill_amount = 1;
  // Keeps the sprite's native proportions inside the element's rectangle.
  bool preserve_aspect = false;

  // Sizes the element's RectTransform to the sprite's native size. Only for elements pinned to
  // a point (equal anchors); a stretched element's size belongs to its parent and stays.
  void set_native_size();

  [[nodiscard]] const char* type_name() const override { return "Image"; }
};

}  // namespace engine
