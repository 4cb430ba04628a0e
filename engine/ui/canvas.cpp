#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_world.h"
#include "engine/ui/pointer_input.h"

namespace engine {

float Canvas::scale_factor(const Vec2& screen) const {
  if (screen.x <= 0 || screen.y <= 0 || reference_resolution.x <= 0 ||
      reference_resolution.y <= 0) {
    return 1;
  }
  // Mixing on a log scale makes a window twice as wide and half as tall come out at 1.
  const float log_w = std::log2(screen.x / reference_resolution.x);
  const float log_h = std::log2(screen.y / reference_resolution.y);
  // With match 0.5, a 1500 x 667 window against 750 x 1334 gives logs of 1 and -1, which mix to 0
  // and a factor of 1.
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

std::vector<Canvas*> canvases_in_draw_order(const Scene& scene) {
  std::vector<Canvas*> canvases;
  collect_live(scene, canvases);
  return canvases_in_draw_order(std::move(canvases));
}

std::vector<Canvas*> canvases_in_draw_order(std::vector<Canvas*> canvases) {
  std::erase_if(canvases, [](const Canvas* c) {
    const GameObject* parent = c->game_object().parent();
    return parent && find_canvas(*parent);
  });
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sorting_order < b->sorting_order;
  });
  return canvases;
}

Vec2 current_canvas_size(const GameObject& object) {
  const Canvas* canvas = find_canvas(object);
  if (!canvas) return Canvas::kReferenceResolution;
  const auto* input = object.scene().find_service<PointerInput>();
  const Vec2 screen = input ? input->screen_size() : Vec2{0, 0};
  if (screen.x <= 0 || screen.y <= 0) return canvas->reference_resolution;
  return canvas->size_for(screen);
}

}  // namespace engine
