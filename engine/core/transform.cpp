#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace engine {

std::uint64_t Transform::next_version() {
  thread_local std::uint64_t last = 0;
  return ++last;
}

void Transform::changed() {
  version_ = next_version();
  owner_->subtree_changed();
}

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

// A point is scaled first, then rotated, then moved.
Mat4 Transform::local_matrix() const {
  Mat4 m = glm::translate(Mat4(1), local_position_);
  m *= glm::mat4_cast(local_rotation_);
  return glm::scale(m, local_scale_);
}

Mat4 Transform::local_to_world() const {
  const Transform* p = parent();
  return p ? p->local_to_world() * local_matrix() : local_matrix();
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transform_point(local_position_) : local_position_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * local_rotation_ : local_rotation_;
}

Vec3 Transform::lossy_scale() const {
  const Transform* p = parent();
  // Multiplies axis by axis and ignores rotation, so it is inexact under a rotated parent with
  // uneven scale.
  return p ? p->lossy_scale() * local_scale_ : local_scale_;
}

void Transform::set_position(const Vec3& world) {
  const Transform* p = parent();
  local_position_ = p ? p->inverse_transform_point(world) : world;
  changed();
}

void Transform::set_rotation(const Quat& world) {
  const Transform* p = parent();
  local_rotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
  changed();
}

Vec3 Transform::transform_point(const Vec3& local) const {
  return Vec3(local_to_world() * Vec4(local, 1));
}

Vec3 Transform::inverse_transform_point(const Vec3& world) const {
  return Vec3(world_to_local() * Vec4(world, 1));
}

}  // namespace engine
