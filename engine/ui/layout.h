#pragma once

#include "engine/core/math.h"

namespace engine {

class GameObject;

// Space kept free inside an element's rectangle, in canvas units.
struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
};

// Elements that size their own rectangle (ContentSizeFitter) or place their children
// (GridLayoutGroup) do it in their late update, after the frame's code has changed the
// children; this runs every fitter and layout group in `root`'s subtree at once instead, in
// the same order (sizes before positions, children's sizes before their parent's), for code
// that needs the positions before the frame ends (tests, a loader, a script's tap).
void rebuild_layouts(GameObject& root);

// A layout's preferred size in canvas units; negative on an axis it has no preference for.
class LayoutElementSize {
 public:
  virtual ~LayoutElementSize() = default;
  [[nodiscard]] virtual Vec2 preferred_size() const = 0;
};

}  // namespace engine
