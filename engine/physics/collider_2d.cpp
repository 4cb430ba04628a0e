/*
 * Registers a rectangle with the 2D physics world on enable, withdraws it on disable or
 * destruction, and computes its place and half size on demand.
 */
#include "engine/physics/collider_2d.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_world_2d.h"

namespace engine {

Collider2D::~Collider2D() {
  if (world_) world_->remove(*this);
}

Collider2D::Rect Collider2D::world_rect() const {
  const Vec3 position = transform().position();
  const Vec3 scale = transform().lossy_scale();
  const Vec2 s{scale.x, scale.y};
  // The absolute value keeps half sizes non-negative under mirroring: size 2 at scale -3 gives 3.
  return {Vec2(position.x, position.y) + offset * s, glm::abs(size * s) * 0.5f};
}

bool Collider2D::takes_part() const {
  return is_active_and_enabled() && !destroy_pending_in_chain(game_object());
}

void Collider2D::on_enable() {
  scene().service<PhysicsWorld2D>().add(*this);
}

void Collider2D::on_disable() {
  if (world_) world_->remove(*this);
}

}  // namespace engine
