#pragma once

namespace engine {

class Collider;
class Collider2D;

// Implemented by components that want trigger contacts: `class Tile : public Component, public
// TriggerListener`. The world calls every active and enabled listener on the object of each
// collider of a contact, and on the object of the body that collider belongs to when the body
// sits higher up; the body's side of a contact hears first. `other` is the collider on the far
// side. Callbacks may move, disable or destroy anything, including either collider.
class TriggerListener {
 public:
  virtual ~TriggerListener() = default;

  virtual void on_trigger_enter(Collider& /*other*/) {}
  // Each physics step for a contact that held through the step.
  virtual void on_trigger_stay(Collider& /*other*/) {}
  virtual void on_trigger_exit(Collider& /*other*/) {}
};

// The same for rectangles of the interface (Collider2D); called on the collider's own object.
class TriggerListener2D {
 public:
  virtual ~TriggerListener2D() = default;

  virtual void on_trigger_enter_2d(Collider2D& /*other*/) {}
  virtual void on_trigger_stay_2d(Collider2D& /*other*/) {}
  virtual void on_trigger_exit_2d(Collider2D& /*other*/) {}
};

}  // namespace engine
