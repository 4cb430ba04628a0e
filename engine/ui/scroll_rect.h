#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A scroll view: dragging moves `content` inside `viewport` (empty: this element's own
// rectangle) along the allowed axes. Released with speed, the content glides on and slows by
// `deceleration_rate` (the fraction of speed left after one second). At the ends: `clamped`
// stops the content at the viewport's edges, `elastic` lets it overshoot while dragged and
// springs it back within about `elasticity` seconds, `unrestricted` does neither. All motion
// runs on real frame time, so a paused game still scrolls.
//
// Put a RectMask on the viewport to clip the content when drawn. The content is usually
// anchored to the viewport's top (a list growing downwards) and sized by a ContentSizeFitter.
class ScrollRect : public Cloneable<ScrollRect>, public DragHandler {
 public:
  enum class MovementType { unrestricted, elastic, clamped };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  MovementType movement_type = MovementType::clamped;
  float elasticity = 0.1f;
  bool inertia = true;
  float deceleration_rate = 0.135f;

  // Runs with normalized_position() whenever the content moves.
  UiEvent<Vec2> on_value_changed;

  // Canvas units per second along x and y (content moving right / up is positive).
  [[nodiscard]] Vec2 velocity() const { return velocity_; }
  void set_velocity(Vec2 v) { velocity_ = v; }
  [[nodiscard]] bool dragging() const { return dragging_; }

  // 0..1 on each axis: (0, 0) shows the content's bottom left, (0, 1) its top left.
  [[nodiscard]] Vec2 normalized_position() const;
  void set_normalized_position(Vec2 position);
  // Stops gliding and puts the content back inside its bounds at once.
  void stop_movement();

  void on_initialize_drag(const PointerEvent& event) override;
  void on_begin_drag(const PointerEvent& event) override;
  void on_drag(const PointerEvent& event) override;
  void on_end_drag(const PointerEvent& event) override;
  void remap_references(const CloneMap& map) override {
    map.remap(content);
    map.remap(viewport);
  }

  // One step of gliding and springing back over `dt` real seconds (late update calls it).
  void advance(float dt);

  [[nodiscard]] const char* type_name() const override { return "ScrollRect"; }

 protected:
  void on_late_update() override;
  void on_disable() override;

 private:
  struct Bounds {
    Rect view;     // the viewport in the content's parent's units
    Rect content;  // the content likewise
  };
  [[nodiscard]] bool bounds(Bounds& out) const;
  // How far the content lies outside the view (0 inside), per axis.
  [[nodiscard]] static Vec2 overshoot(const Bounds& b, Vec2 delta);
  [[nodiscard]] Vec2 to_content_parent(const PointerEvent& event) const;
  void move_content(Vec2 by);

  Vec2 velocity_{0, 0};
  bool dragging_ = false;
  int drag_pointer_ = -1;
  Vec2 drag_start_pointer_{0, 0};  // pointer in the content parent's units at the drag's start
  Vec2 drag_start_content_{0, 0};  // content's anchored position then
  Vec2 previous_position_{0, 0};   // content's anchored position a frame ago
  bool have_previous_ = false;
};

}  // namespace engine
