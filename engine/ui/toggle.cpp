/*
 * Flips and stores a switch's value, sending clicks through set_is_on() so that listeners hear of
 * them.
 */
#include "engine/ui/toggle.h"

#include "engine/core/game_object.h"

namespace engine {

void Toggle::set_is_on(bool on) {
  if (on == is_on_) return;
  set_is_on_without_notify(on);
  // The value and the graphic are already updated when listeners run.
  on_value_changed.invoke(on);
}

void Toggle::set_is_on_without_notify(bool on) {
  is_on_ = on;
  show_graphic();
}

void Toggle::on_pointer_click(const PointerEvent& /*event*/) {
  if (!is_interactable() || !is_active_and_enabled()) return;
  set_is_on(!is_on_);
}

void Toggle::show_graphic() const {
  if (GameObject* g = graphic.get(); g && g->active_self() != is_on_) g->set_active(is_on_);
}

}  // namespace engine
