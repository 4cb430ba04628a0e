#pragma once

#include <cstddef>

#include "engine/core/component.h"
#include "engine/physics/geometry.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Base of the 3D colliders. A collider sits on its object's layer and follows the object's world
// position, rotation and scale. It takes part in ray casts and contacts while it is active and
// enabled and its object is not marked for destruction; a solid collider is what ray casts stop
// at, a trigger reports contacts with bodies (see Rigidbody) and is seen by ray casts only when
// they ask for triggers.
class Collider : public Component {
 public:
  Collider() = default;
  // A copy (template instance) keeps the designer values and registers on its own when enabled.
  Collider(const Collider& other) : Component(other), is_trigger(other.is_trigger) {}
  ~Collider() override;

  bool is_trigger = false;

  // The designer values the world shape is built from. The physics world keeps shapes between
  // queries and rebuilds one when these or a transform on the object's parent chain change.
  struct ShapeParams {
    Vec3 a{0};
    Vec3 b{0};
    friend bool operator==(const ShapeParams&, const ShapeParams&) = default;
  };
  [[nodiscard]] virtual ShapeParams shape_params() const = 0;
  [[nodiscard]] virtual WorldShape make_shape(const Mat4& local_to_world) const = 0;

  [[nodiscard]] WorldShape world_shape() const;
  [[nodiscard]] Bounds bounds() const { return world_shape().bounds(); }
  // The nearest active and enabled Rigidbody on this object or one of its parents.
  [[nodiscard]] Rigidbody* attached_rigidbody() const;
  // Active, enabled and not marked for destruction (with its parents).
  [[nodiscard]] bool takes_part() const;

 protected:
  void on_enable() final;
  void on_disable() final;

 private:
  friend class PhysicsWorld;

  PhysicsWorld* world_ = nullptr;  // set while registered; the world clears it when it goes
  std::size_t slot_ = 0;
};

// A box of `size` around `center`, both in the object's local space (scaled by its transform).
class BoxCollider : public Cloneable<BoxCollider, Collider> {
 public:
  Vec3 center{0};
  Vec3 size{1};

  [[nodiscard]] ShapeParams shape_params() const override { return {center, size}; }
  [[nodiscard]] WorldShape make_shape(const Mat4& local_to_world) const override {
    return WorldShape::box(local_to_world, center, size);
  }
  [[nodiscard]] const char* type_name() const override { return "BoxCollider"; }
};

// A sphere around local `center`; its radius scales with the largest axis scale of the object.
class SphereCollider : public Cloneable<SphereCollider, Collider> {
 public:
  Vec3 center{0};
  float radius = 0.5f;

  [[nodiscard]] ShapeParams shape_params() const override { return {center, Vec3(radius, 0, 0)}; }
  [[nodiscard]] WorldShape make_shape(const Mat4& local_to_world) const override {
    return WorldShape::sphere(local_to_world, center, radius);
  }
  [[nodiscard]] const char* type_name() const override { return "SphereCollider"; }
};

}  // namespace engine
