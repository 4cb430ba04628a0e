#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// What every drawn interface element shares: its colour and whether it takes pointer input.
// The event system hits graphics whose `raycast_target` is set (in draw order, the last drawn
// on top); a hit graphic without handlers still swallows the press, which is how a full-screen
// backdrop blocks whatever lies below it.
//
// The state_* fields are not designer values: a control (Button, Toggle, InputField) writes them
// to show its normal, pressed or disabled look without touching `color`, which stays the
// designer's. The renderer multiplies `color` by `state_tint`, scales the drawing by
// `state_scale` about the element's centre, moves it by `state_offset` (canvas units of the
// element) and, for sprites with a lip, sinks the face onto the lip by `state_press` (0..1).
// Hit tests use the laid-out rectangle and ignore these.
class Graphic : public Component {
 public:
  Vec4 color{1, 1, 1, 1};
  bool raycast_target = true;

  Vec4 state_tint{1, 1, 1, 1};
  float state_scale = 1;
  Vec2 state_offset{0, 0};
  float state_press = 0;

  // Resets the state_* fields to the plain look.
  void clear_state() {
    state_tint = {1, 1, 1, 1};
    state_scale = 1;
    state_offset = {0, 0};
    state_press = 0;
  }
};

}  // namespace engine
