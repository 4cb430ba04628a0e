#include "engine/render/soft_body.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

// Sub-steps of the spring: explicit integration stays stable for these rates at this step.
constexpr double kMaxStep = 1.0 / 240.0;

}  // namespace

void SoftBody::reset() {
  offset_ = Vec3(0);
  offset_velocity_ = Vec3(0);
  last_velocity_ = Vec3(0);
  last_position_ = transform().position();
  stepped_frame_ = scene().time().frame_count;
}

void SoftBody::sync() {
  const Time& t = scene().time();
  if (stepped_frame_ == t.frame_count) return;
  stepped_frame_ = t.frame_count;
  const Vec3 position = transform().position();
  const double dt = t.delta_time;
  if (dt <= 0) {
    // Paused: frozen, and a move made meanwhile is no shove.
    last_position_ = position;
    last_velocity_ = Vec3(0);
    return;
  }
  // The soft mass keeps its speed while the object changes speed: relative to the object, it is
  // thrown back by the object's change of velocity over this frame.
  const Vec3 velocity = (position - last_position_) / static_cast<float>(dt);
  offset_velocity_ -= velocity - last_velocity_;
  last_position_ = position;
  last_velocity_ = velocity;

  const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxStep)));
  const float h = static_cast<float>(dt / steps);
  for (int i = 0; i < steps; ++i) {
    const Vec3 accel = -stiffness * offset_ - damping * offset_velocity_;
    offset_velocity_ += accel * h;
    offset_ += offset_velocity_ * h;
    const float length = glm::length(offset_);
    if (length > max_offset && length > 0) {
      offset_ *= max_offset / length;
      // Motion further out is stopped at the limit.
      const Vec3 out = offset_ / max_offset;
      const float outward = glm::dot(offset_velocity_, out);
      if (outward > 0) offset_velocity_ -= out * outward;
    }
  }
}

Vec3 SoftBody::offset() {
  sync();
  return offset_;
}

Vec3 SoftBody::displaced_position(const Vec3& world_point) {
  sync();
  const Transform& tr = transform();
  float weight = 1;
  if (height > 0) {
    const float rise = glm::dot(world_point - tr.position(), tr.up());
    weight = std::clamp(rise / height, 0.0f, 1.0f);
  }
  return world_point + offset_ * weight;
}

SoftBody* SoftBodySensor::body() const {
  if (SoftBody* b = body_.get()) return b;
  for (GameObject* o = &game_object(); o; o = o->parent()) {
    if (SoftBody* b = o->get_component<SoftBody>()) return b;
  }
  return nullptr;
}

Vec3 SoftBodySensor::displaced_position(const Vec3& world_point) const {
  SoftBody* b = body();
  return b ? b->displaced_position(world_point) : world_point;
}

}  // namespace engine
