#include "app/player_input.h"

#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_queue.h"
#include "engine/ui/selectable.h"
#include "play/play_scene.h"

namespace pondrix::app {
namespace {

// The finger is the mouse's number, so a script, the bot and a hand in the window are one
// player.
constexpr int kFingerPointer = 0;
// A drag's travel and the frames it takes: far enough past the joystick's dead zone to steer,
// in steps small enough to read as a finger's movement.
constexpr float kDragTravel = 100;
constexpr int kDragFrames = 6;

}  // namespace

Gesture Gesture::tap(engine::Vec2 at) {
  return Gesture(Kind::tap, at, {0, 0});
}

Gesture Gesture::drag(float degrees) {
  const float radians = degrees * 3.14159265358979f / 180.0f;
  // From where the joystick sits, so a fixed joystick reads the same angle as a floating one.
  return Gesture(Kind::drag, kJoystickPosition, {-std::sin(radians), std::cos(radians)});
}

int Gesture::last_frame() const {
  return kind_ == Kind::tap ? 1 : kDragFrames + 1;
}

bool Gesture::step(engine::InputQueue& queue) {
  if (done()) return false;
  const int f = frame_++;
  if (kind_ == Kind::tap) {
    if (f == 0) {
      queue.press(kFingerPointer, from_);
    } else {
      queue.release(kFingerPointer, from_);
    }
    return true;
  }
  if (f == 0) {
    queue.press(kFingerPointer, from_);
  } else if (f <= kDragFrames) {
    queue.move(kFingerPointer, from_ + way_ * (kDragTravel * static_cast<float>(f) / kDragFrames));
  } else {
    queue.release(kFingerPointer, from_ + way_ * kDragTravel);
  }
  return true;
}

const engine::Selectable* control_of(const engine::GameObject& object) {
  for (const engine::GameObject* o = &object; o; o = o->parent()) {
    if (const auto* control = o->get_component<engine::Selectable>()) return control;
  }
  return nullptr;
}

bool answers_presses(const engine::Selectable& control) {
  return control.enabled() && control.is_interactable();
}

std::string path_of(const engine::GameObject& object) {
  std::string out = object.name();
  for (const engine::GameObject* o = object.parent(); o; o = o->parent()) {
    out = o->name() + "/" + out;
  }
  return out;
}

std::string tap_refusal(engine::Scene& scene, const engine::GameObject* target,
                        const std::string& name, engine::Vec2* centre) {
  const engine::EventSystem& events = scene.service<engine::EventSystem>();
  std::optional<engine::Vec2> at;
  if (!target) return "no element " + name;
  if (!target->active_in_hierarchy()) return name + " is hidden";
  if (!(at = events.screen_center(*target))) return name + " is not an interface element";
  if (!events.reachable(*target)) {
    const engine::GameObject* top = events.raycast(*at);
    // The element itself on top, yet out of reach: its centre lies off the screen.
    bool own = false;
    for (const engine::GameObject* o = top; o && !own; o = o->parent()) own = o == target;
    if (own) return name + " is off screen";
    return top ? name + " is covered by '" + path_of(*top) + "'"
               : name + " takes no press (nothing there is a raycast target)";
  }
  if (const engine::Selectable* control = control_of(*target);
      control && !answers_presses(*control)) {
    return name + " is disabled";
  }
  if (centre) *centre = *at;
  return {};
}

}  // namespace pondrix::app
