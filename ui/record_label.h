#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "framework/event_controller.h"

namespace pondrix {

// A text element that shows a value of the player record and redraws it whenever one interface
// event asks for it. It holds no state of its own: while disabled it misses changes and shows
// the old value until the next event after it is enabled again.
class RecordLabel : public engine::Component {
 public:
  explicit RecordLabel(UIEvent redraw_on) : redraw_on_(redraw_on) {}
  RecordLabel(const RecordLabel& other) : Component(other), redraw_on_(other.redraw_on_) {}

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;

  // Writes `value` into the text element of this object (logged once when there is none).
  void show(const std::string& value);
  virtual void redraw() = 0;

 private:
  UIEvent redraw_on_;
  engine::Handle<engine::Text> text_;
  // Made at creation, not copied: a copy's handler must redraw the copy.
  EventHandler redraw_action_;
};

}  // namespace pondrix
