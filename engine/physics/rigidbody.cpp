/*
 * Registers a body with the 3D physics world while it is enabled, and flags teleports.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Rigidbody::teleport(const Vec3& world_position) {
  transform().set_position(world_position);
  jumped_ = true;
}

void Rigidbody::on_enable() {
  scene().service<PhysicsWorld>().add_body(*this);
}

void Rigidbody::on_disable() {
  // With no world in the scene, there is nothing to leave.
  if (PhysicsWorld* world = scene().find_service<PhysicsWorld>()) world->remove_body(*this);
}

}  // namespace engine
