#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct TrailPoint {
  Vec3 position{0};
  double time = 0;  // game seconds when it was laid
};

// A ribbon left behind by its moving object. After the frame's tweens (in its late update) it lays
// a point wherever the object has moved `min_vertex_distance` from the last one; points older than
// `time` seconds fall off the tail. A renderer draws points() oldest first and, while emitting,
// on to head(), the object's position now, tapering width and colour by age.
//
// Disabling the component hides the trail and forgets its points: enabled again (a new level, the
// piece dropped elsewhere meanwhile) it starts from where the object is, with no streak back to
// where it was.
class TrailRenderer : public Cloneable<TrailRenderer> {
 public:
  bool emitting = true;
  float time = 0.3f;  // seconds a point stays
  float width = 0.5f;
  float end_width = 0;
  Vec4 color{1, 1, 1, 1};
  Vec4 end_color{1, 1, 1, 0};
  float min_vertex_distance = 0.1f;

  void clear() { points_.clear(); }
  [[nodiscard]] const std::vector<TrailPoint>& points() const { return points_; }
  [[nodiscard]] Vec3 head() const;
  // Age of a point as a fraction of `time`: 0 new, 1 about to fall off.
  [[nodiscard]] float age_fraction(const TrailPoint& point) const;
  [[nodiscard]] float width_at(float age_fraction) const;
  [[nodiscard]] Vec4 color_at(float age_fraction) const;

  [[nodiscard]] const char* type_name() const override { return "TrailRenderer"; }

 protected:
  void on_enable() override;
  void on_disable() override { clear(); }
  void on_late_update() override;

 private:
  std::vector<TrailPoint> points_;
};

}  // namespace engine
