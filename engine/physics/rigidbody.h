#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Marks its object (with the colliders on it and under it, down to any nested body) as a moving
// body: bodies are what enter triggers. Nothing is simulated: a body goes exactly where code or a
// tween puts it, and after each physics step its colliders are swept along the straight path
// from where they stood after the previous step, so a fast body enters every trigger it crosses
// (see PhysicsWorld). `is_kinematic` says so and is kept for templates that set it; a body that
// is not kinematic behaves the same.
class Rigidbody : public Cloneable<Rigidbody> {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other)
      : Cloneable<Rigidbody>(other), is_kinematic(other.is_kinematic) {}

  bool is_kinematic = true;

  // Puts the body at `world_position` as a jump, not a move: the next contact pass takes its
  // colliders where they stand, so the triggers between the old and the new place are not
  // entered. Use it to place a body; move it with a tween or set_position to slide it.
  void teleport(const Vec3& world_position);

  [[nodiscard]] const char* type_name() const override { return "Rigidbody"; }

 protected:
  void on_enable() final;
  void on_disable() final;

 private:
  friend class PhysicsWorld;

  bool jumped_ = false;
};

}  // namespace engine
