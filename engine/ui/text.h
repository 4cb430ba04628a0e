#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Where text sits in its rectangle.
enum class TextAnchor {
  upper_left,
  upper_center,
  upper_right,
  middle_left,
  middle_center,
  middle_right,
  lower_left,
  lower_center,
  lower_right
};

// A text control of the interface. Lines break at "\n" and, with `wrap`, at the rectangle's
// width. Code points of the icon font's private range draw as icons.
class Text : public Cloneable<Text> {
 public:
  std::string text;
  Vec4 color{1, 1, 1, 1};
  int font_size = 32;
  TextAnchor alignment = TextAnchor::middle_center;
  bool wrap = true;
  float line_spacing = 1;
  // A soft dark edge that keeps light text readable on light panels.
  bool outline = false;
  Vec4 outline_color{0, 0, 0, 0.35f};

  [[nodiscard]] const char* type_name() const override { return "Text"; }
};

}  // namespace engine
