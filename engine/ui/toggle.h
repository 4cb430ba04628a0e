#pragma once

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

// An on/off switch: a click flips is_on; `graphic` (a check mark, a knob) is shown while on
// and hidden while off; on_value_changed runs with the new value whenever it changes.
class Toggle : public Cloneable<Toggle, Selectable>, public PointerClickHandler {
 public:
  // The object shown while on (set active / inactive); may be empty.
  Handle<GameObject> graphic;
  UiEvent<bool> on_value_changed;

  [[nodiscard]] bool is_on() const { return is_on_; }
  // Sets the value; listeners run when it changes.
  void set_is_on(bool on);
  // Sets the value without running listeners (restoring saved settings).
  void set_is_on_without_notify(bool on);

  void on_pointer_click(const PointerEvent& event) override;
  void remap_references(const CloneMap& map) override {
    Selectable::remap_references(map);
    map.remap(graphic);
  }

  [[nodiscard]] const char* type_name() const override { return "Toggle"; }

 protected:
  void on_enable() override { show_graphic(); }

 private:
  void show_graphic() const;

  bool is_on_ = true;
};

}  // namespace engine
