#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Text drawn in the 3D scene.
class TextMesh : public Cloneable<TextMesh> {
 public:
  std::string text;
  Vec4 color{1, 1, 1, 1};
  float character_size = 0.1f;

  [[nodiscard]] const char* type_name() const override { return "TextMesh"; }
};

}  // namespace engine
