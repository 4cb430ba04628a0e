#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

// A texture shown as it is, stretched over the element's rectangle: pictures made at run time
// (the piece rendered into a texture, a screen capture). The renderer uploads the texture again
// whenever its revision changes. Without a texture nothing is drawn, but the element still takes
// pointer input when it is a raycast target.
class RawImage : public Cloneable<RawImage, Graphic> {
 public:
  TexturePtr texture;
  // The part of the texture shown: (u0, v0, u1, v1), v from the top of the picture.
  Vec4 uv_rect{0, 0, 1, 1};

  [[nodiscard]] const char* type_name() const override { return "RawImage"; }
};

}  // namespace engine
