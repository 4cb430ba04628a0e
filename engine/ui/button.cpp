/*
 * Runs a button's on_click, from a pointer click or a direct call, behind one shared check.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::on_pointer_click(const PointerEvent& /*event*/) {
  (void)press();
}

bool Button::press() {
  if (!is_interactable() || !is_active_and_enabled()) return false;
  on_click.invoke();
  return true;
}

}  // namespace engine
