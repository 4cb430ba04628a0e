#include "play/rocker_pointer_feed.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_input.h"
#include "play/replay.h"
#include "play/rocker_controller.h"

namespace pondrix {

void RockerPointerFeed::on_update() {
  auto* rocker = game_object().get_component<RockerController>();
  const auto* input = scene().find_service<engine::PointerInput>();
  if (!rocker || !input) return;
  // Only what no interface element took: a press on a button or an open panel never steers.
  engine::EventSystem& events = scene().service<engine::EventSystem>();
  for (const engine::PointerEvent& e : events.unclaimed_events()) {
    switch (e.phase) {
      case engine::PointerPhase::down:
        if (finger_ != -1) break;
        finger_ = e.pointer_id;
        rocker->on_pointer_down(e);
        break;
      case engine::PointerPhase::drag:
        if (e.pointer_id == finger_) rocker->on_drag(e);
        break;
      case engine::PointerPhase::up:
        if (e.pointer_id != finger_) break;
        finger_ = -1;
        rocker->on_pointer_up(e);
        break;
      case engine::PointerPhase::click:
        break;
    }
  }
  // A finger on the joystick has the say; keys typed into a text field are text.
  if (finger_ != -1 || events.keyboard_captured()) return;
  const std::pair<engine::Key, Direction> keys[] = {{engine::Key::up, Direction::up},
                                                    {engine::Key::down, Direction::down},
                                                    {engine::Key::left, Direction::left},
                                                    {engine::Key::right, Direction::right}};
  for (const auto& [key, direction] : keys) {
    if (input->key_pressed_this_frame(key)) drag_joystick(*rocker, direction);
  }
}

}  // namespace pondrix
