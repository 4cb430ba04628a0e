#pragma once

#include <glm/mat3x3.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A rectangle in canvas units: origin at the bottom left, y up.
struct Rect {
  Vec2 min{0, 0};
  Vec2 size{0, 0};

  [[nodiscard]] Vec2 max() const { return min + size; }
  [[nodiscard]] Vec2 center() const { return min + size * 0.5f; }
  [[nodiscard]] bool contains(const Vec2& p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

// Where an interface element sits inside its parent's rectangle. The anchors are fractions of
// the parent's rectangle (equal anchors: a fixed-size element pinned to a point; apart: the
// element stretches with the parent, `size_delta` then adds to the stretched size). The pivot
// is a fraction of the element's own rectangle; `anchored_position` puts the pivot relative to
// the anchor point. The object's Transform adds on top: its local x, y move the element (so
// position tweens move interface elements), and its local scale and turn about z scale and turn
// the element with everything below it about the pivot.
class RectTransform : public Cloneable<RectTransform> {
 public:
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchored_position{0, 0};
  Vec2 size_delta{100, 100};

  // Fills the parent: anchors at the corners, no size change.
  void stretch() {
    anchor_min = {0, 0};
    anchor_max = {1, 1};
    size_delta = {0, 0};
    anchored_position = {0, 0};
  }
  // The element's own size inside a parent of `parent_size` (before the Transform's scale).
  [[nodiscard]] Vec2 size_in(const Vec2& parent_size) const {
    return (anchor_max - anchor_min) * parent_size + size_delta;
  }
  // The element's rectangle in its parent's units, the Transform's offset included (its scale
  // and turn are not: they change the element's units, see LayoutFrame).
  [[nodiscard]] Rect rect_in(const Rect& parent) const;

  [[nodiscard]] const char* type_name() const override { return "RectTransform"; }
};

// An element placed in its canvas: its rectangle in its own units and the map from those units
// to canvas units (scales and turns of the element and its ancestors).
struct LayoutFrame {
  Rect rect;
  glm::mat3 to_canvas{1};

  [[nodiscard]] Vec2 canvas_point(const Vec2& local) const {
    return Vec2(to_canvas * glm::vec3(local, 1));
  }
  [[nodiscard]] Vec2 local_point(const Vec2& canvas) const {
    return Vec2(glm::inverse(to_canvas) * glm::vec3(canvas, 1));
  }
  [[nodiscard]] bool contains(const Vec2& canvas) const {
    return rect.contains(local_point(canvas));
  }
  // The box around the element in canvas units.
  [[nodiscard]] Rect canvas_bounds() const;
};

// The frame of the root of a canvas of `canvas_size` units.
[[nodiscard]] LayoutFrame canvas_root_frame(const Vec2& canvas_size);
// The frame of `child` inside its parent's frame (objects without a RectTransform fill their
// parent).
[[nodiscard]] LayoutFrame child_frame(const LayoutFrame& parent, const GameObject& child);
// The frame of `object`, walking up to its canvas; the root frame when there is no canvas above.
[[nodiscard]] LayoutFrame layout_frame(const GameObject& object, const Vec2& canvas_size);

}  // namespace engine
