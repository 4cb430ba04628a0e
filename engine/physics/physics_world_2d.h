#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/contact_tracker.h"

namespace engine {

// Contacts between Collider2D rectangles, computed after each physics step (so they stop while
// the game is paused, like the 3D ones). A body is swept from its rectangle at the end of the
// previous step; callbacks go to TriggerListener2D components on each collider's object, the
// body's side first. Interfaces hold a few dozen rectangles, so every body is tested against
// every collider.
class PhysicsWorld2D : public SceneService {
 public:
  explicit PhysicsWorld2D(Scene& scene) : SceneService(scene) {}
  ~PhysicsWorld2D() override;

  void after_physics_step() override;

  [[nodiscard]] std::size_t contact_count() const { return contacts_.size(); }

 private:
  friend class Collider2D;

  struct Entry {
    Handle<Collider2D> collider;  // empty: a free slot
    std::uint64_t id = 0;
    bool usable = false;
    Collider2D::Rect rect;
    Vec2 motion{0};
    Vec2 last_center{0};
    std::uint64_t last_step = 0;
  };

  void add(Collider2D& collider);
  void remove(Collider2D& collider);

  std::vector<Entry> entries_;
  std::vector<std::size_t> free_slots_;
  ContactTracker<Collider2D> contacts_;
  std::uint64_t next_id_ = 0;
  std::uint64_t step_ = 0;
};

}  // namespace engine
