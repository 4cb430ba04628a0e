#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

// A jelly-like lag of its object's shape behind the object's motion: a damped spring between the
// object's rest pose and a soft mass that is pushed back when the object speeds up and carries on
// when it stops, then wobbles back to rest. The base of the body (its origin) stays put; points
// lag more the higher they stand above it along its up axis, fully from `height` up.
//
// It steps once per frame, after the frame's tweens have moved its object (in its late update, or
// earlier in that phase when a sensor asks first), on game time.
class SoftBody : public Cloneable<SoftBody> {
 public:
  float stiffness = 160;  // spring rate, 1/s^2: higher wobbles faster
  float damping = 11;     // 1/s: higher settles sooner
  float max_offset = 0.3f;
  float height = 1;

  // Where `world_point`, a point of the body at rest, is shown under the current deformation.
  [[nodiscard]] Vec3 displaced_position(const Vec3& world_point);
  // The lag of the body's top, in world units.
  [[nodiscard]] Vec3 offset();
  // Back to rest, with no motion (after the object is teleported).
  void reset();

  [[nodiscard]] const char* type_name() const override { return "SoftBody"; }

 protected:
  void on_enable() override { reset(); }
  void on_late_update() override { sync(); }

 private:
  void sync();

  Vec3 offset_{0};
  Vec3 offset_velocity_{0};
  Vec3 last_position_{0};
  Vec3 last_velocity_{0};
  std::int64_t stepped_frame_ = -1;
};

// The read side of a soft body: the displaced position of a world point. It reads the body set
// with set_body, or else the nearest SoftBody on its own object or an ancestor; template copies
// look their body up afresh. With no body it returns the point unchanged.
class SoftBodySensor : public Cloneable<SoftBodySensor> {
 public:
  SoftBodySensor() = default;
  SoftBodySensor(const SoftBodySensor& other) : Cloneable<SoftBodySensor>(other) {}

  void set_body(SoftBody* body) { body_ = Handle<SoftBody>(body); }
  [[nodiscard]] SoftBody* body() const;
  [[nodiscard]] Vec3 displaced_position(const Vec3& world_point) const;

  [[nodiscard]] const char* type_name() const override { return "SoftBodySensor"; }

 private:
  Handle<SoftBody> body_;
};

}  // namespace engine
