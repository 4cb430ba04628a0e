#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class GameObject;

// Position, rotation and scale of a game object relative to its parent; world values are derived
// by walking up the parents, so they are always current.
class Transform {
 public:
  // Keeps the owner's address, so the owner must outlive the transform and stay in place.
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  // A copy would still point to the first owner and follow the wrong parents.
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] const Vec3& local_position() const { return local_position_; }
  [[nodiscard]] const Quat& local_rotation() const { return local_rotation_; }
  [[nodiscard]] const Vec3& local_scale() const { return local_scale_; }
  [[nodiscard]] Vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
  void set_local_position(const Vec3& p) {
    local_position_ = p;
    changed();
  }
  void set_local_rotation(const Quat& q) {
    local_rotation_ = glm::normalize(q);
    changed();
  }
  void set_local_scale(const Vec3& s) {
    local_scale_ = s;
    changed();
  }
  void set_local_euler_angles(const Vec3& degrees) {
    local_rotation_ = quat_from_euler(degrees);
    changed();
  }

  [[nodiscard]] Vec3 position() const;
  [[nodiscard]] Quat rotation() const;
  [[nodiscard]] Vec3 euler_angles() const { return euler_from_quat(rotation()); }
  [[nodiscard]] Vec3 lossy_scale() const;
  void set_position(const Vec3& world);
  void set_rotation(const Quat& world);
  void set_euler_angles(const Vec3& degrees) { set_rotation(quat_from_euler(degrees)); }

  [[nodiscard]] Vec3 forward() const { return rotation() * kForward; }
  [[nodiscard]] Vec3 right() const { return rotation() * kRight; }
  [[nodiscard]] Vec3 up() const { return rotation() * kUp; }

  [[nodiscard]] Mat4 local_matrix() const;
  [[nodiscard]] Mat4 local_to_world() const;
  // Needs a nonzero scale on each axis up the chain, or there is no inverse.
  [[nodiscard]] Mat4 world_to_local() const { return glm::inverse(local_to_world()); }
  [[nodiscard]] Vec3 transform_point(const Vec3& local) const;
  [[nodiscard]] Vec3 inverse_transform_point(const Vec3& world) const;

  // Turns by a world-space rotation, on top of the current one.
  void rotate_world(const Quat& q) { set_rotation(q * rotation()); }
  // Under an unrotated parent of scale 2, a delta of 1 changes the local position by 0.5.
  void translate(const Vec3& world_delta) { set_position(position() + world_delta); }

  [[nodiscard]] GameObject& game_object() const { return *owner_; }
  [[nodiscard]] Transform* parent() const;

  // Changes with every change of the local values; never the same for two transforms of one
  // thread, so a cache that noted (object, version) can tell an unchanged transform at a glance.
  [[nodiscard]] std::uint64_t version() const { return version_; }

 private:
  // Every setter ends here: a new version, and the objects above learn that their subtree moved.
  void changed();
  [[nodiscard]] static std::uint64_t next_version();

  GameObject* owner_;
  std::uint64_t version_ = next_version();
  Vec3 local_position_{0, 0, 0};
  Quat local_rotation_{1, 0, 0, 0};
  Vec3 local_scale_{1, 1, 1};
};

}  // namespace engine
