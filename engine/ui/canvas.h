#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Scene;

// The root of an interface tree. Everything below it is laid out in canvas units against a
// reference resolution and scaled to the window: `match` 0 keeps the width, 1 the height, and
// values between mix the two on a log scale, so the whole window is used (no letterbox).
// Canvases draw over the 3D scene in rising sorting order; within one, in hierarchy order.
class Canvas : public Cloneable<Canvas> {
 public:
  static constexpr Vec2 kReferenceResolution{750, 1334};

  Vec2 reference_resolution = kReferenceResolution;
  float match = 0.5f;
  int sorting_order = 0;

  // Pixels per canvas unit in a window of `screen` pixels.
  [[nodiscard]] float scale_factor(const Vec2& screen) const;
  // The canvas's size in canvas units in a window of `screen` pixels.
  [[nodiscard]] Vec2 size_for(const Vec2& screen) const;
  // Window pixels (origin top left, y down) to canvas units (origin bottom left, y up).
  [[nodiscard]] Vec2 screen_to_canvas(const Vec2& pixel, const Vec2& screen) const;

  [[nodiscard]] const char* type_name() const override { return "Canvas"; }
};

// The canvas an object belongs to (itself or the nearest ancestor with one), or null.
[[nodiscard]] Canvas* find_canvas(const GameObject& object);
// The scene's live canvases at the top of their interface trees (nested canvases draw as part
// of their parent), in drawing order: rising sorting order, then scene order.
[[nodiscard]] std::vector<Canvas*> canvases_in_draw_order(const Scene& scene);
// The same from the live canvases already found, in scene order.
[[nodiscard]] std::vector<Canvas*> canvases_in_draw_order(std::vector<Canvas*> live);
// The size in canvas units of `object`'s canvas in the scene's current window (PointerInput's
// screen size); the canvas's reference size headless, or the default reference size when
// `object` is not below a canvas.
[[nodiscard]] Vec2 current_canvas_size(const GameObject& object);

}  // namespace engine
