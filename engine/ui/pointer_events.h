#pragma once

#include "engine/ui/pointer_input.h"

namespace engine {

// Interface components that take pointer presses, drags and releases implement these; whoever
// routes the pointer stream to an element (the interface's event system, a test, a replay)
// calls them with the event in canvas units.
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void on_pointer_down(const PointerEvent& event) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void on_drag(const PointerEvent& event) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void on_pointer_up(const PointerEvent& event) = 0;
};

}  // namespace engine
