#pragma once

#include "engine/ui/pointer_input.h"

namespace engine {

// Interface components that take pointer input implement these; the EventSystem (or a test, a
// replay) calls them with the event in canvas units of the main canvas. For each press the
// event system looks up, from the topmost hit graphic up through its ancestors, the nearest
// component of each kind:
//   press handler  the nearest PointerDownHandler (else the nearest PointerClickHandler): gets
//                  down, then up, then click when the release is on it and the press has not
//                  dragged past the threshold;
//   drag handler   the nearest DragHandler: gets initialize_drag at the press, begin_drag once
//                  the pointer travels past the threshold, drags, then end_drag at the release.
// When the drag handler is not the press handler, the press handler gets its up when the drag
// begins and no click follows (so a scroll view scrolls a press that began on a button in it).
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void on_pointer_down(const PointerEvent& event) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void on_drag(const PointerEvent& event) = 0;
  // At the press, before the pointer has moved (a scroll view stops its inertia here).
  virtual void on_initialize_drag(const PointerEvent& /*event*/) {}
  virtual void on_begin_drag(const PointerEvent& /*event*/) {}
  virtual void on_end_drag(const PointerEvent& /*event*/) {}
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void on_pointer_up(const PointerEvent& event) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void on_pointer_click(const PointerEvent& event) = 0;
};

}  // namespace engine
