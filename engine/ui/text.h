#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"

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

// The anchor as fractions of a rectangle: (0, 1) upper left, (0.5, 0.5) the middle.
[[nodiscard]] Vec2 anchor_fraction(TextAnchor anchor);

// A text control of the interface (UTF-8; Chinese and English alike). Lines break at "\n" and,
// with `wrap`, at the rectangle's width (between words, or between any two CJK characters).
// Code points of the icon font's private range draw as icons.
//
// With `best_fit` the renderer picks the largest size from `font_size` down to `min_font_size`
// at which the whole string fits the rectangle (wrapped if `wrap`), so a translation that runs
// longer than the designer's string shrinks instead of spilling or being cut. Text is never
// clipped: at the minimum size it overflows its rectangle rather than losing characters.
//
// Texts are not raycast targets unless asked: a caption over the board must not swallow the
// joystick's drags, and a label on a button lets the press through to the button's image.
class Text : public Cloneable<Text, Graphic> {
 public:
  Text() { raycast_target = false; }

  std::string text;
  int font_size = 32;
  TextAnchor alignment = TextAnchor::middle_center;
  bool wrap = true;
  float line_spacing = 1;
  bool best_fit = false;
  int min_font_size = 12;
  // A soft dark edge that keeps light text readable on light panels.
  bool outline = false;
  Vec4 outline_color{0, 0, 0, 0.35f};

  [[nodiscard]] const char* type_name() const override { return "Text"; }
};

}  // namespace engine
