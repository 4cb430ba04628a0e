#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Sizes its element to what it holds: with `preferred_size` on an axis, the element takes the
// preferred size of the layout group on the same object (a GridLayoutGroup: its rows and
// columns), or without one the extent of its active children's rectangles. So a scroll view's
// content grows with the rows of its grid. The element keeps its anchors and pivot: content
// anchored and pivoted at the top grows downwards.
class ContentSizeFitter : public Cloneable<ContentSizeFitter> {
 public:
  enum class FitMode { unconstrained, preferred_size };

  FitMode horizontal_fit = FitMode::unconstrained;
  FitMode vertical_fit = FitMode::preferred_size;

  // Sizes the element now.
  void fit();

  [[nodiscard]] const char* type_name() const override { return "ContentSizeFitter"; }

 protected:
  void on_late_update() override { fit(); }
};

}  // namespace engine
