#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
  // Live colliders leave through on_disable before they are destroyed; this covers any other way.
  if (world_) world_->remove(*this);
}

WorldShape Collider::world_shape() const {
  return make_shape(transform().local_to_world());
}

Rigidbody* Collider::attached_rigidbody() const {
  for (const GameObject* o = &game_object(); o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* body = c ? detail::component_cast<Rigidbody>(c.get()) : nullptr;
      if (body && body->is_active_and_enabled()) return body;
    }
  }
  return nullptr;
}

bool Collider::takes_part() const {
  return is_active_and_enabled() && !destroy_pending_in_chain(game_object());
}

void Collider::on_enable() {
  scene().service<PhysicsWorld>().add(*this);
}

void Collider::on_disable() {
  if (world_) world_->remove(*this);
}

}  // namespace engine
