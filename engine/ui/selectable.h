#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

namespace engine {

// What the pressable controls share (Button, Toggle, InputField): the interactable switch and
// the look of the target graphic in the normal, pressed and disabled states.
//
// A control is interactable when its own flag is set and every CanvasGroup above it (its own
// object included) is interactable. A control that is not interactable shows the disabled look
// and ignores presses and clicks, but its graphic still takes the press, so nothing below it
// is clicked through it.
//
// The look is written to the target graphic's state_* fields each frame (and at once on press
// and release): tint by the state's colour; while pressed, also scale by `pressed_scale`, move
// by `pressed_offset` and, with `press_lip`, sink a lipped sprite's face onto its lip (the
// candy press-down).
class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  bool interactable = true;
  // The graphic that shows the state; empty: the Graphic on this object.
  Handle<Graphic> target_graphic;
  Vec4 normal_color{1, 1, 1, 1};
  Vec4 pressed_color{0.88f, 0.88f, 0.88f, 1};
  Vec4 disabled_color{0.62f, 0.62f, 0.62f, 0.7f};
  float pressed_scale = 0.96f;
  Vec2 pressed_offset{0, 0};
  bool press_lip = true;

  [[nodiscard]] bool is_interactable() const;
  // Held down by a pointer that has not left it for a drag elsewhere.
  [[nodiscard]] bool is_pressed() const { return pressed_ && is_interactable(); }
  [[nodiscard]] Graphic* graphic() const;

  void on_pointer_down(const PointerEvent& event) override;
  void on_pointer_up(const PointerEvent& event) override;

  // Writes the look of the current state to the target graphic.
  void refresh_look();

  void remap_references(const CloneMap& map) override { map.remap(target_graphic); }

 protected:
  void on_update() override { refresh_look(); }
  void on_disable() override;

 private:
  bool pressed_ = false;
  int pressed_by_ = -1;
};

}  // namespace engine
