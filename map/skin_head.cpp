/*
 * Sets up a model and a camera that produce one skin's still picture. add_skin_head builds the
 * rig, hands its picture and camera to a SkinHead component and returns the picture; each update
 * then asks drawn() and switches the camera off once it says yes.
 */
#include "map/skin_head.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "map/mode_helper.h"

namespace pondrix {

void SkinHead::on_create() {
  if (head) first_revision = head->revision();
}

void SkinHead::on_update() {
  engine::Camera* eye = camera.get();
  if (eye && eye->enabled() && drawn()) eye->set_enabled(false);
}

engine::TexturePtr add_skin_head(engine::Scene& scene, int slot, engine::MeshPtr mesh,
                                 engine::MaterialPtr material) {
  // Beside the store's preview rig (at the origin of x), each rig well outside the others'
  // cameras' reach (their far clip is 20).
  constexpr float kSpacing = 60;
  engine::GameObject& root = scene.create_object("SkinHead" + std::to_string(slot));
  // Slot 0 lies at x = 60 and slot 1 at 120, which leaves x = 0 to the store's rig.
  root.transform().set_position({kSpacing * static_cast<float>(slot + 1), -200, 0});
  engine::GameObject& mode = root.create_child("Mode");
  add_preview_model(mode, std::move(mesh), std::move(material));
  engine::TexturePtr picture = add_preview_camera(mode);
  picture->name = "SkinHead" + std::to_string(slot);
  auto& head = root.add_component<SkinHead>();
  head.head = picture;
  if (engine::GameObject* eye = mode.find("Camera"))
    head.camera = eye->get_component<engine::Camera>();
  return picture;
}

}  // namespace pondrix
