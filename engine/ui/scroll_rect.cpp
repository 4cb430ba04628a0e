/*
 * Scrolls a content rectangle within a view by shifting the content's anchored_position. Drag
 * events place the content by the pointer's distance from where the drag began; a step in late
 * update then measures the speed of a running drag or, with no drag, glides and springs on with
 * that speed. Both work on the same pair of rectangles, in the units of the content's parent, and
 * use one overshoot test to bring the content back. Every shift goes through move_content, which
 * also notifies the listeners.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

// Distance `over` past the end shown as a shorter, ever harder pull (never past one view size).
float rubber(float over, float view) {
  if (view <= 0) return 0;
  // With a view of 500, a pull of 100 gives (1 - 1 / 1.11) * 500, about 50; a longer pull nears
  // 500 without reaching it.
  return (1 - 1 / (std::abs(over) * 0.55f / view + 1)) * view * (over < 0 ? -1.0f : 1.0f);
}

// One step of a critically damped spring toward `target`, as a designer's "reach it in about
// `seconds`" wants it; `velocity` is updated.
float smooth_damp(float current, float target, float& velocity, float seconds, float dt) {
  seconds = std::max(1e-4f, seconds);
  const float omega = 2 / seconds;
  const float x = omega * dt;
  // Approximates e^-x without a call to exp: seconds 0.1 and dt 0.016 give x = 0.32 and a factor
  // of about 0.726.
  const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

}  // namespace

// Gives both rectangles in the units of the content's parent, the ones anchored_position counts
// in. False only when content is empty; out is then untouched.
bool ScrollRect::bounds(Bounds& out) const {
  RectTransform* c = content.get();
  if (!c) return false;
  const GameObject& content_object = c->game_object();
  const Vec2 canvas = current_canvas_size(game_object());
  const GameObject* parent = content_object.parent();
  const LayoutFrame parent_frame =
      parent ? layout_frame(*parent, canvas) : canvas_root_frame(canvas);
  out.content = child_frame(parent_frame, content_object).rect;
  const RectTransform* v = viewport.get();
  const GameObject& view_object = v ? v->game_object() : game_object();
  const LayoutFrame view_frame = layout_frame(view_object, canvas);
  // The viewport's corners in the content's parent's units.
  const Vec2 a = parent_frame.local_point(view_frame.canvas_point(view_frame.rect.min));
  const Vec2 b = parent_frame.local_point(view_frame.canvas_point(view_frame.rect.max()));
  // A turned or mirrored frame can swap the two corners, so min and abs restore a lower left
  // corner and a non-negative size.
  out.view = {glm::min(a, b), glm::abs(b - a)};
  // Content smaller than the view acts as if it were the view's size, kept at its pivot's side
  // (content pivoted at its top stays at the view's top).
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = out.view.size[axis] - out.content.size[axis];
    if (excess > 0) {
      // View 0 to 500, content 200 tall at min 300 with pivot y 1: excess is 300, min becomes 0
      // and the size 500, so this axis has no room to scroll.
      out.content.min[axis] -= excess * c->pivot[axis];
      out.content.size[axis] += excess;
    }
  }
  return true;
}

// Returns the correction to add to delta, so it points back: a lower edge 20 above the view's
// gives -20. bounds() makes the content at least as large as the view, so at most one edge per
// axis can leave a gap.
Vec2 ScrollRect::overshoot(const Bounds& b, Vec2 delta) {
  Vec2 offset{0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = b.content.min[axis] + delta[axis];
    const float hi = lo + b.content.size[axis];
    if (lo > b.view.min[axis] + 1e-4f) {
      offset[axis] = b.view.min[axis] - lo;
    } else if (hi < b.view.max()[axis] - 1e-4f) {
      offset[axis] = b.view.max()[axis] - hi;
    }
  }
  return offset;
}

Vec2 ScrollRect::to_content_parent(const PointerEvent& event) const {
  const RectTransform* c = content.get();
  if (!c) return {0, 0};
  const GameObject* parent = c->game_object().parent();
  if (!parent) return event.position;
  const Scene& s = scene();
  Vec2 at = event.position;
  if (const auto* events = s.find_service<EventSystem>()) {
    if (const Canvas* canvas = find_canvas(*parent)) at = events->to_canvas_units(*canvas, at);
  }
  return layout_frame(*parent, current_canvas_size(*parent)).local_point(at);
}

Vec2 ScrollRect::normalized_position() const {
  Bounds b;
  if (!bounds(b)) return {0, 0};
  Vec2 n{0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    const float range = b.content.size[axis] - b.view.size[axis];
    // View min 0, content min -300 and range 300 give 1, the top end. Overshooting content gives
    // values outside 0 to 1.
    n[axis] = range > 1e-4f ? (b.view.min[axis] - b.content.min[axis]) / range : 0;
  }
  return n;
}

void ScrollRect::set_normalized_position(Vec2 position) {
  Bounds b;
  if (!bounds(b)) return;
  Vec2 by{0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    const float range = b.content.size[axis] - b.view.size[axis];
    if (range <= 0) continue;
    const float want_min = b.view.min[axis] - std::clamp(position[axis], 0.0f, 1.0f) * range;
    by[axis] = want_min - b.content.min[axis];
  }
  move_content(by);
}

void ScrollRect::stop_movement() {
  velocity_ = {0, 0};
  Bounds b;
  if (!bounds(b)) return;
  move_content(overshoot(b, {0, 0}));
}

void ScrollRect::move_content(Vec2 by) {
  RectTransform* c = content.get();
  // No movement, no event: listeners are not called each frame while the content rests.
  if (!c || by == Vec2{0, 0}) return;
  c->anchored_position += by;
  on_value_changed.invoke(normalized_position());
}

void ScrollRect::on_initialize_drag(const PointerEvent& /*event*/) {
  // A finger on a gliding list stops it, as on a phone.
  velocity_ = {0, 0};
}

void ScrollRect::on_begin_drag(const PointerEvent& event) {
  RectTransform* c = content.get();
  if (!c || dragging_) return;
  dragging_ = true;
  drag_pointer_ = event.pointer_id;
  velocity_ = {0, 0};
  drag_start_pointer_ = to_content_parent(event);
  drag_start_content_ = c->anchored_position;
  previous_position_ = c->anchored_position;
  have_previous_ = true;
}

void ScrollRect::on_drag(const PointerEvent& event) {
  RectTransform* c = content.get();
  if (!c || !dragging_ || event.pointer_id != drag_pointer_) return;
  // Measured from the drag's start, not from the last event, so a pull past the end is worked out
  // from the full distance and the rubber band is not applied to its own result.
  const Vec2 pointer_delta = to_content_parent(event) - drag_start_pointer_;
  Vec2 want = drag_start_content_ + pointer_delta;
  if (!horizontal) want.x = c->anchored_position.x;
  if (!vertical) want.y = c->anchored_position.y;
  Vec2 by = want - c->anchored_position;
  Bounds b;
  if (movement_type != MovementType::unrestricted && bounds(b)) {
    const Vec2 offset = overshoot(b, by);
    if (movement_type == MovementType::clamped) {
      by += offset;
    } else {
      for (int axis = 0; axis < 2; ++axis) {
        if (offset[axis] == 0) continue;
        // Pulled past the end: show the stretch as a rubber band of the overshoot.
        const float past = -offset[axis];
        by[axis] += offset[axis] + rubber(past, b.view.size[axis]);
      }
    }
  }
  move_content(by);
}

void ScrollRect::on_end_drag(const PointerEvent& event) {
  if (event.pointer_id != drag_pointer_) return;
  // The velocity stays, as advance() glides on from it.
  dragging_ = false;
  drag_pointer_ = -1;
}

void ScrollRect::on_disable() {
  dragging_ = false;
  drag_pointer_ = -1;
  velocity_ = {0, 0};
  have_previous_ = false;
}

void ScrollRect::on_late_update() {
  advance(time().unscaled_delta_time);
}

void ScrollRect::advance(float dt) {
  RectTransform* c = content.get();
  if (!c || dt <= 0) return;
  Bounds b;
  if (!bounds(b)) return;
  if (!dragging_) {
    const Vec2 offset = overshoot(b, {0, 0});
    Vec2 position = c->anchored_position;
    for (int axis = 0; axis < 2; ++axis) {
      if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) {
        velocity_[axis] = 0;
        continue;
      }
      if (movement_type == MovementType::elastic && offset[axis] != 0) {
        float v = velocity_[axis];
        position[axis] =
            smooth_damp(position[axis], position[axis] + offset[axis], v, elasticity, dt);
        velocity_[axis] = std::abs(v) < 1 ? 0 : v;
      } else if (inertia) {
        // Raising to dt makes the slowing independent of the frame rate: at 0.135, half a second
        // leaves about 0.37 of the speed, in one step or many.
        velocity_[axis] *= std::pow(std::clamp(deceleration_rate, 0.0f, 1.0f), dt);
        if (std::abs(velocity_[axis]) < 1) velocity_[axis] = 0;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    Vec2 by = position - c->anchored_position;
    if (movement_type == MovementType::clamped) {
      const Vec2 fix = overshoot(b, by);
      for (int axis = 0; axis < 2; ++axis) {
        if (fix[axis] != 0) velocity_[axis] = 0;  // hit the end: the glide stops there
      }
      by += fix;
    }
    move_content(by);
  } else if (inertia && have_previous_) {
    // The release speed: the drag's recent speed, smoothed over a few frames.
    const Vec2 now = (c->anchored_position - previous_position_) / dt;
    // At dt 1/60 a sixth of the gap closes per step, so a finger held still drains the speed
    // before the release. The cap keeps long frames from shooting past the measured speed.
    velocity_ += (now - velocity_) * std::min(1.0f, dt * 10);
  }
  // Taken after the move, so the next dragging step sees only what happened since.
  previous_position_ = c->anchored_position;
  have_previous_ = true;
}

}  // namespace engine
