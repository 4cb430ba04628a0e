/*
 * Redraws the background at creation and, while enabled, on each Enter_Main. The handler is made
 * once in on_create, so on_disable removes the very one that on_enable added.
 */
#include "play/camera_follow_helper.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"

namespace pondrix {

void CameraFollowHelper::on_create() {
  instance = engine::Handle<CameraFollowHelper>(this);
  enter_main_action = make_handler([this] { go_main(); });
  go_main();
}

void CameraFollowHelper::on_enable() {
  EventController::AddListener(Game_State::Enter_Main, enter_main_action);
}

void CameraFollowHelper::on_disable() {
  EventController::RemoveListener(Game_State::Enter_Main, enter_main_action);
}

void CameraFollowHelper::on_destroy() {
  // Another helper may have taken the slot through set_Instance; it must stay.
  if (instance.get() == this) instance.reset();
}

void CameraFollowHelper::go_main() {
  if (Materials.empty()) return;
  engine::GameObject* plane = game_object().find("Plane");
  auto* renderer = plane ? plane->get_component<engine::MeshRenderer>() : nullptr;
  if (!renderer) {
    engine::log_warning("background has no \"Plane\" renderer");
    return;
  }
  // Both bounds are inclusive: four materials give 0 to 3. The empty check above keeps size() - 1
  // from wrapping.
  std::uniform_int_distribution<std::size_t> pick(0, Materials.size() - 1);
  renderer->set_shared_material(Materials[pick(random_)]);
}

}  // namespace pondrix
