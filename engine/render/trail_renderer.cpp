/*
 * Keeps a list of timed points behind a moving object. Each late update drops the expired front
 * and may append at the back, so the oldest point stays first. Ages taken from the same scene
 * clock drive the linear blends of width and colour.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

Vec3 TrailRenderer::head() const {
  return transform().position();
}

float TrailRenderer::age_fraction(const TrailPoint& point) const {
  // A lifetime of zero or less would break the division below, so such points count as fully aged.
  if (time <= 0) return 1;
  return std::clamp(static_cast<float>((scene().time().time - point.time) / time), 0.0f, 1.0f);
}

float TrailRenderer::width_at(float f) const {
  return width + (end_width - width) * f;
}

Vec4 TrailRenderer::color_at(float f) const {
  return color + (end_color - color) * f;
}

void TrailRenderer::on_enable() {
  clear();
  if (emitting) points_.push_back({transform().position(), scene().time().time});
}

void TrailRenderer::on_late_update() {
  const double now = scene().time().time;
  // Points are in time order: the expired ones are a prefix.
  const auto alive = std::find_if(points_.begin(), points_.end(),
                                  [&](const TrailPoint& p) { return now - p.time <= time; });
  points_.erase(points_.begin(), alive);
  if (!emitting) return;
  const Vec3 here = transform().position();
  // Distance is taken from the last laid point, so slow movement adds up until it reaches the
  // threshold.
  if (points_.empty() || glm::distance(points_.back().position, here) >= min_vertex_distance) {
    points_.push_back({here, now});
  }
}

}  // namespace engine
