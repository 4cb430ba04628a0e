/*
 * Works out where elements lie on the canvas. layout_frame gathers the ancestors below the nearest
 * canvas and applies child_frame from the top down, each step placing a rectangle in its parent's
 * and extending the matrix to canvas units.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine {

// In an 800 by 600 parent at (0, 0), anchors and pivot of 0.5 with size_delta 100 by 100 put the
// pivot at (400, 300) and the minimum corner at (350, 250).
Rect RectTransform::rect_in(const Rect& parent) const {
  const Vec2 lo = parent.min + anchor_min * parent.size;
  const Vec2 hi = parent.min + anchor_max * parent.size;
  const Vec2 size = (hi - lo) + size_delta;
  const Vec2 offset = Vec2(transform().local_position());
  const Vec2 pivot_at = lo + (hi - lo) * pivot + anchored_position + offset;
  return {pivot_at - size * pivot, size};
}

Rect LayoutFrame::canvas_bounds() const {
  const Vec2 corners[] = {canvas_point(rect.min), canvas_point({rect.max().x, rect.min.y}),
                          canvas_point(rect.max()), canvas_point({rect.min.x, rect.max().y})};
  Vec2 lo = corners[0], hi = corners[0];
  for (const Vec2& c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return {lo, hi - lo};
}

LayoutFrame canvas_root_frame(const Vec2& canvas_size) {
  LayoutFrame frame;
  frame.rect = {{0, 0}, canvas_size};
  return frame;
}

LayoutFrame child_frame(const LayoutFrame& parent, const GameObject& child) {
  const auto* rt = child.get_component<RectTransform>();
  // An object without a RectTransform is passed through, and its own scale and rotation are
  // ignored.
  if (!rt) return parent;
  LayoutFrame frame;
  frame.rect = rt->rect_in(parent.rect);
  // Scale and turn about the pivot: p -> q + R * S * (p - q), in the parent's units.
  const Transform& t = child.transform();
  const Vec2 s = Vec2(t.local_scale());
  const Vec2 x_axis = Vec2(t.local_rotation() * Vec3{1, 0, 0});
  const Vec2 y_axis = Vec2(t.local_rotation() * Vec3{0, 1, 0});
  const Vec2 q = frame.rect.min + frame.rect.size * rt->pivot;
  glm::mat3 local{1};
  local[0] = glm::vec3(x_axis * s.x, 0);
  local[1] = glm::vec3(y_axis * s.y, 0);
  // Keeps the pivot in place: with q.x = 10 and a scale of 2, the shift is -10, so 10 maps to 20 -
  // 10 = 10.
  const Vec2 moved = q - (x_axis * s.x * q.x + y_axis * s.y * q.y);
  local[2] = glm::vec3(moved, 1);
  frame.to_canvas = parent.to_canvas * local;
  return frame;
}

LayoutFrame layout_frame(const GameObject& object, const Vec2& canvas_size) {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &object; o; o = o->parent()) {
    // The canvas object itself stays out of the chain, since canvas_root_frame stands for it.
    if (o->get_component<Canvas>()) break;
    chain.push_back(o);
  }
  LayoutFrame frame = canvas_root_frame(canvas_size);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) frame = child_frame(frame, **it);
  return frame;
}

}  // namespace engine
