/*
 * Sets an element's size_delta so that its rectangle takes a wanted size, which comes from the
 * first enabled layout component on the object or else from the reach of its children. A wanted
 * size below zero means there is nothing to go by, and that axis keeps its size.
 */
#include "engine/ui/content_size_fitter.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void ContentSizeFitter::fit() {
  GameObject& self = game_object();
  auto* rt = self.get_component<RectTransform>();
  if (!rt) return;
  const bool fit_x = horizontal_fit == FitMode::preferred_size;
  const bool fit_y = vertical_fit == FitMode::preferred_size;
  if (!fit_x && !fit_y) return;
  const Vec2 canvas = current_canvas_size(self);
  const LayoutFrame frame = layout_frame(self, canvas);
  Vec2 want{-1, -1};
  const LayoutElementSize* layout = nullptr;
  for (const auto& c : self.components()) {
    if (const auto* l = dynamic_cast<const LayoutElementSize*>(c.get()); l && c->enabled()) {
      layout = l;
      break;
    }
  }
  if (layout) {
    want = layout->preferred_size();
  } else {
    // Without a layout: reach the far edges of the active children, measured from the left and
    // top edges of the element (content that grows rightwards and downwards).
    bool any = false;
    float right = frame.rect.min.x, bottom = frame.rect.max().y;
    for (std::size_t i = 0; i < self.child_count(); ++i) {
      const GameObject& child = *self.child(i);
      if (!child.active_self() || !child.get_component<RectTransform>()) continue;
      // The identity matrix leaves out the element's own turn and scale, so the child's bounds are
      // in the same space as frame.rect.
      const Rect r = child_frame({frame.rect, glm::mat3{1}}, child).canvas_bounds();
      right = std::max(right, r.max().x);
      bottom = std::min(bottom, r.min.y);
      any = true;
    }
    if (any) want = {right - frame.rect.min.x, frame.rect.max().y - bottom};
  }
  const GameObject* parent = self.parent();
  const Vec2 parent_size = parent ? layout_frame(*parent, canvas).rect.size : Vec2{canvas};
  // size_delta comes on top of the span between the anchors, so that span is subtracted. With
  // anchors at 0 and 1 in a parent 300 wide, a wanted width of 200 gives -100.
  const Vec2 stretch = (rt->anchor_max - rt->anchor_min) * parent_size;
  if (fit_x && want.x >= 0) rt->size_delta.x = want.x - stretch.x;
  if (fit_y && want.y >= 0) rt->size_delta.y = want.y - stretch.y;
}

}  // namespace engine
