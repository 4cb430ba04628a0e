#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A pressable button: on_click runs when a press is released on it without having dragged past
// the threshold, while it is interactable.
//
// `back_button` marks the close button of a panel: Escape (and Android's back key) presses the
// topmost such button that a tap at its centre would reach (active, interactable, not covered
// by another layer), so the key closes what the player sees on top and nothing beneath it.
class Button : public Cloneable<Button, Selectable>, public PointerClickHandler {
 public:
  UiEvent<> on_click;
  bool back_button = false;

  void on_pointer_click(const PointerEvent& event) override;
  // Runs on_click as a click would (nothing when not interactable). True when it ran.
  bool press();

  [[nodiscard]] const char* type_name() const override { return "Button"; }
};

}  // namespace engine
