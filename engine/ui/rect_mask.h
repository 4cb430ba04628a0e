#pragma once

#include "engine/core/component.h"

namespace engine {

// Clips everything below this element to its rectangle, when drawn and when hit: a scroll
// view's viewport shows only the part of its content inside it, and the hidden part cannot be
// pressed. Rotated masks clip to their bounding box on screen.
class RectMask : public Cloneable<RectMask> {
 public:
  [[nodiscard]] const char* type_name() const override { return "RectMask"; }
};

}  // namespace engine
