#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

float Canvas::scale_factor(const Vec2& screen) const {
  if (screen.x <= 0 || screen.y <= 0 || reference_resolution.x <= 0 ||
      reference_resolution.y <= 0) {
    return 1;
  }
  // Mixing on a log scale makes a window twice as wide and half as tall come out at 1.
  const float log_w = std::log2(screen.x / reference_resolution.x);
  const float log_h = std::log2(screen.y / reference_resolution.y);
  return std::exp2(log_w + (log_h - log_w) * match);
}

Vec2 Canvas::size_for(const Vec2& screen) const {
  return screen / scale_factor(screen);
}

Vec2 Canvas::screen_to_canvas(const Vec2& pixel, const Vec2& screen) const {
  return Vec2{pixel.x, screen.y - pixel.y} / scale_factor(screen);
}

Canvas* find_canvas(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (auto* c = o->get_component<Canvas>()) return c;
  }
  return nullptr;
}

}  // namespace engine
