/*
 * Turns pointer presses, drags and releases into an angle for the piece. A press in the free modes
 * brings the base under the finger. Each drag measures the finger against the base's centre in
 * units of its half-size, lets HandleInput adjust that offset, places the knob from the result and
 * passes the angle on. A release centres the knob again. The stored offset in input is shared by
 * these steps, and on_start must have centred the pivots before the geometry holds.
 */
#include "play/rocker_controller.h"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "play/game_controller.h"
#include "play/player_controller.h"

namespace pondrix {
namespace {

// Layout runs against the canvas's reference size: pointer events and the base's rectangle are
// then in the same units, and a base anchored to the bottom of the screen (the joystick's place)
// sits where the player sees it whatever the window's shape.
engine::Vec2 canvas_size_of(const engine::GameObject& object) {
  // An object under no canvas is laid out against the default reference size, so callers always
  // get a usable size.
  const engine::Canvas* canvas = engine::find_canvas(object);
  return canvas ? canvas->reference_resolution : engine::Canvas::kReferenceResolution;
}

// Degrees from `from` to `to`, counter-clockwise positive, in −180..180.
float signed_angle(engine::Vec2 from, engine::Vec2 to) {
  // Cross and dot carry the sine and cosine of the turn, so atan2 needs no normalised vectors.
  // From (0, 0.01) to (-1, 0) the cross is 0.01 and the dot 0, which gives 90: left.
  const float cross = from.x * to.y - from.y * to.x;
  const float dot = from.x * to.x + from.y * to.y;
  if (cross == 0 && dot < 0) return 180;  // straight down: one answer, not ±180 by rounding
  return std::atan2(cross, dot) * 180.0f / std::numbers::pi_v<float>;
}

}  // namespace

bool RockerController::in_game() {
  const GameController* flow = GameController::Instance();
  return flow && flow->m_state == Game_State::In_Game;
}

// With anchors and pivot all at the middle, an anchored position of zero puts the knob on the
// base's centre, so on_drag can write a plain offset from there. The laid-out position is stored
// before SetMode, which in Fixed mode writes it back to the base.
void RockerController::on_start() {
  engine::RectTransform* base = background.get();
  engine::RectTransform* knob = handle.get();
  if (base) base->pivot = center;
  if (knob) {
    knob->anchor_min = center;
    knob->anchor_max = center;
    knob->pivot = center;
    knob->anchored_position = {0, 0};
  }
  if (base) fixedPosition = base->anchored_position;
  SetMode();
}

void RockerController::show_base(bool shown) const {
  if (engine::RectTransform* base = background.get()) base->game_object().set_active(shown);
}

void RockerController::SetMode() {
  if (joystickType == RockerType::Fixed) {
    if (engine::RectTransform* base = background.get()) base->anchored_position = fixedPosition;
    show_base(true);
  } else {
    show_base(false);
  }
}

void RockerController::hide_handle() {
  show_base(false);
}

// Worked out from the current layout at each call, because a press or a Dynamic drag may have
// moved the base. With a pivot of one half, a rectangle from (100, 100) sized 200 by 200 gives
// (200, 200) before the change to canvas units.
engine::Vec2 RockerController::base_center() const {
  const engine::RectTransform* base = background.get();
  if (!base) return {0, 0};
  const engine::GameObject& object = base->game_object();
  const engine::LayoutFrame frame = engine::layout_frame(object, canvas_size_of(object));
  return frame.canvas_point(frame.rect.min + frame.rect.size * base->pivot);
}

void RockerController::on_pointer_down(const engine::PointerEvent& event) {
  if (!in_game() || joystickType == RockerType::Fixed) return;
  engine::RectTransform* base = background.get();
  if (!base) return;
  // Move the base so that its centre lies under the finger, in its parent's units.
  const engine::GameObject& object = base->game_object();
  const engine::Vec2 canvas = canvas_size_of(object);
  const engine::LayoutFrame parent = object.parent()
                                         ? engine::layout_frame(*object.parent(), canvas)
                                         : engine::canvas_root_frame(canvas);
  // Both points go through the same parent frame, so their difference is a pure shift. In an
  // unscaled parent, a finger at (300, 200) and a centre at (250, 260) move the base by (50, -60).
  base->anchored_position += parent.local_point(event.position) - parent.local_point(base_center());
  show_base(true);
}

void RockerController::on_drag(const engine::PointerEvent& event) {
  if (!in_game()) return;
  // Measured from the press, not from the last event, so slow travel adds up until it counts.
  if (glm::length(event.position - event.press_position) < drag_threshold) return;
  engine::RectTransform* base = background.get();
  if (!base) return;
  const engine::GameObject& object = base->game_object();
  const engine::LayoutFrame frame = engine::layout_frame(object, canvas_size_of(object));
  const engine::Vec2 radius = frame.rect.size * 0.5f;
  // Full travel is 1: with a radius of 100, a finger 50 to the right gives (0.5, 0). A base
  // without width or height would divide by zero, so input then keeps its last value.
  if (radius.x > 0 && radius.y > 0) input = (event.position - base_center()) / radius;
  const float magnitude = glm::length(input);
  const engine::Vec2 normalised = magnitude > 1e-6f ? input / magnitude : engine::Vec2{0, 0};
  // This may rewrite input, so the knob's position must be computed after it.
  HandleInput(magnitude, normalised, radius);

  engine::Vec2 knob_position = input * radius;
  if (engine::RectTransform* knob = handle.get()) {
    knob->anchored_position = knob_position;
    knob_position = knob->anchored_position;
  }
  // A knob at the centre keeps the previous angle, and the piece hears it again.
  if (knob_position != engine::Vec2{0, 0}) y_aixs = signed_angle({0, 0.01f}, knob_position);
  if (PlayerController* piece = PlayerController::Instance()) piece->move_event(y_aixs);
}

// Magnitude and direction are those from before any change here. In Dynamic mode with a threshold
// of 1 and a radius of 100, a magnitude of 1.5 shifts the base by 50 towards the finger, and input
// is then cut back to length 1 so the knob stays on the rim.
void RockerController::HandleInput(float magnitude, engine::Vec2 normalised, engine::Vec2 radius) {
  if (joystickType == RockerType::Dynamic && magnitude > MoveThreshold) {
    if (engine::RectTransform* base = background.get()) {
      base->anchored_position += normalised * (magnitude - MoveThreshold) * radius;
    }
  }
  if (magnitude <= deadZone) {
    input = {0, 0};
  } else if (magnitude > 1) {
    input = normalised;
  }
}

void RockerController::on_pointer_up(const engine::PointerEvent&) {
  if (!in_game()) return;
  if (joystickType != RockerType::Fixed) show_base(false);
  // Only the offset is cleared; y_aixs keeps the last angle.
  input = {0, 0};
  if (engine::RectTransform* knob = handle.get()) knob->anchored_position = {0, 0};
}

}  // namespace pondrix
