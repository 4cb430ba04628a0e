#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class RectTransform;
}

namespace pondrix {

enum class RockerType : int { Fixed = 0, Floating = 1, Dynamic = 2 };

// The on-screen joystick, the game's only movement input. Each drag turns the knob's offset from
// the base's centre into an angle (0 up the screen, counter-clockwise positive, in −180..180) and
// hands it to the piece, which decides whether a move starts. It reacts only while the flow is
// In_Game. Fixed: the base stays where it is laid out. Floating: the base appears under the
// finger and hides on release. Dynamic: as Floating, and the base trails a finger that drags
// past MoveThreshold.
class RockerController : public engine::Cloneable<RockerController>,
                         public engine::PointerDownHandler,
                         public engine::DragHandler,
                         public engine::PointerUpHandler {
 public:
  RockerType joystickType = RockerType::Fixed;
  // The base; its centre is the origin of the knob's travel.
  engine::Handle<engine::RectTransform> background;
  // The knob, a child of the base.
  engine::Handle<engine::RectTransform> handle;
  // Dynamic only: the normalised distance beyond which the base follows the finger.
  float MoveThreshold = 1;
  // The last angle handed to the piece.
  float y_aixs = 0;
  // The normalised knob offset.
  engine::Vec2 input{0, 0};
  engine::Vec2 center{0.5f, 0.5f};
  engine::Vec2 fixedPosition{0, 0};
  // Canvas units a finger travels from its press before its drags count, so that the jitter of a
  // press in the free modes, where the base comes to the finger, never picks the direction.
  float drag_threshold = 0;

  // Normalised distance at or below which the input counts as zero; kept as a magnitude.
  [[nodiscard]] float DeadZone() const { return deadZone; }
  void DeadZone(float value) { deadZone = value < 0 ? -value : value; }

  void on_pointer_down(const engine::PointerEvent& event) override;
  void on_drag(const engine::PointerEvent& event) override;
  void on_pointer_up(const engine::PointerEvent& event) override;

  // Shows or hides the base for the mode.
  void SetMode();
  // The dead zone, the clamp to the rim and the Dynamic follow.
  void HandleInput(float magnitude, engine::Vec2 normalised, engine::Vec2 radius);
  void hide_handle();

  // The base's centre in canvas units, where pointer events are given.
  [[nodiscard]] engine::Vec2 base_center() const;

  [[nodiscard]] const char* type_name() const override { return "RockerController"; }

 protected:
  void on_start() override;

 private:
  [[nodiscard]] static bool in_game();
  void show_base(bool shown) const;

  float deadZone = 0;
};

}  // namespace pondrix
