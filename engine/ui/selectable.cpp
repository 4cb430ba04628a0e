/*
 * Keeps one pointer's press and writes the matching look to the target graphic, on press and
 * release and again every frame.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

bool Selectable::is_interactable() const {
  return interactable && groups_interactable(game_object());
}

Graphic* Selectable::graphic() const {
  if (Graphic* g = target_graphic.get()) return g;
  return game_object().get_component<Graphic>();
}

void Selectable::on_pointer_down(const PointerEvent& event) {
  if (!is_interactable()) return;
  pressed_ = true;
  pressed_by_ = event.pointer_id;
  refresh_look();
}

void Selectable::on_pointer_up(const PointerEvent& event) {
  // Another finger lifting does not end the press.
  if (event.pointer_id != pressed_by_) return;
  pressed_ = false;
  pressed_by_ = -1;
  refresh_look();
}

void Selectable::refresh_look() {
  Graphic* g = graphic();
  if (!g) return;
  // Cleared first, so the pressed scale and offset do not linger in the branches that set only a
  // tint.
  g->clear_state();
  if (!is_interactable()) {
    // Dropped here so that a control enabled again does not come back pressed.
    pressed_ = false;
    g->state_tint = disabled_color;
    return;
  }
  if (!pressed_) {
    g->state_tint = normal_color;
    return;
  }
  g->state_tint = pressed_color;
  g->state_scale = pressed_scale;
  g->state_offset = pressed_offset;
  g->state_press = press_lip ? 1.0f : 0.0f;
}

void Selectable::on_disable() {
  pressed_ = false;
  pressed_by_ = -1;
  if (Graphic* g = graphic()) g->clear_state();
}

}  // namespace engine
