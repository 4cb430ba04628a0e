#pragma once

#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld2D;

// A rectangle in canvas units for contacts between interface elements. It stands at its object's
// world position (x and y) plus `offset`, both scaled by the object's x and y scale; rotation is
// ignored. Until the interface has rect transforms, that position is the element's place on the
// canvas. A body (`is_body`) is a rectangle that moves; a trigger reports the bodies that enter
// it. A pair needs a body on one side and a trigger on one side; contacts are swept like the 3D
// ones and follow the same rules (see ContactTracker), after each physics step.
class Collider2D : public Cloneable<Collider2D> {
 public:
  Collider2D() = default;
  Collider2D(const Collider2D& other)
      : Cloneable<Collider2D>(other),
        offset(other.offset),
        size(other.size),
        is_trigger(other.is_trigger),
        is_body(other.is_body) {}
  ~Collider2D() override;

  Vec2 offset{0};
  Vec2 size{1};
  bool is_trigger = false;
  bool is_body = false;

  struct Rect {
    Vec2 center{0};
    Vec2 half{0};
  };
  [[nodiscard]] Rect world_rect() const;
  [[nodiscard]] bool takes_part() const;

  [[nodiscard]] const char* type_name() const override { return "Collider2D"; }

 protected:
  void on_enable() final;
  void on_disable() final;

 private:
  friend class PhysicsWorld2D;

  PhysicsWorld2D* world_ = nullptr;
  std::size_t slot_ = 0;
};

}  // namespace engine
