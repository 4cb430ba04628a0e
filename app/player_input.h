#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class InputQueue;
class Scene;
class Selectable;
}  // namespace engine

namespace pondrix::app {

// A finger's gesture, fed to the game's input stream one frame at a time, so the interface
// routes it exactly as it routes a player's. The script driver and the autoplay bot both make
// their taps and swipes with it.
//   tap:   a press at the point, the release the next frame;
//   drag:  a press where the joystick sits, six frames of travel in the direction (degrees,
//          0 up the screen, counter-clockwise positive), then the release.
class Gesture {
 public:
  [[nodiscard]] static Gesture tap(engine::Vec2 at);
  [[nodiscard]] static Gesture drag(float degrees);

  // Queues this frame's part of the gesture; false once it is over (nothing queued).
  bool step(engine::InputQueue& queue);
  [[nodiscard]] bool done() const { return frame_ > last_frame(); }

 private:
  enum class Kind { tap, drag };
  Gesture(Kind kind, engine::Vec2 from, engine::Vec2 way) : kind_(kind), from_(from), way_(way) {}
  [[nodiscard]] int last_frame() const;

  Kind kind_;
  engine::Vec2 from_;
  engine::Vec2 way_;  // drag: unit direction
  int frame_ = 0;
};

// Why a player's tap on `target` would not press it, or empty when it would: missing, hidden,
// not an interface element, covered by another element, or a disabled control. `name` is how
// messages call it. On success `centre` is where the tap lands.
[[nodiscard]] std::string tap_refusal(engine::Scene& scene, const engine::GameObject* target,
                                      const std::string& name, engine::Vec2* centre);

// The control a press on `object` works: its own or the nearest one above it.
[[nodiscard]] const engine::Selectable* control_of(const engine::GameObject& object);
// A control a press reaches and answers: switched on (the start button is switched off while it
// slides), interactable, and under no group that shuts it.
[[nodiscard]] bool answers_presses(const engine::Selectable& control);

// "Canvas/Layers/Step": the path from the scene's root, for messages.
[[nodiscard]] std::string path_of(const engine::GameObject& object);

}  // namespace pondrix::app
