#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A text control of the interface.
class Text : public Cloneable<Text> {
 public:
  std::string text;
  Vec4 color{1, 1, 1, 1};
  int font_size = 32;

  [[nodiscard]] const char* type_name() const override { return "Text"; }
};

}  // namespace engine
