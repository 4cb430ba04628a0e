#include "map/mode_helper.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace pondrix {

void ModeHelper::on_create() {
  instance = this;
  // Without the model the function ends early, so both handles and the picture stay null and
  // update_mode does nothing.
  engine::GameObject* model = game_object().find(kModelPath);
  if (!model) {
    engine::log_error(std::string("skin preview: no \"") + kModelPath + "\" under '" +
                      game_object().name() + "'");
    return;
  }
  m_skin = model->get_component<engine::MeshRenderer>();
  m_mesh = model->get_component<engine::MeshFilter>();
  if (engine::GameObject* eye = game_object().find(kCameraPath)) {
    if (const auto* camera = eye->get_component<engine::Camera>()) preview = camera->target_texture;
  }
}

void ModeHelper::on_destroy() {
  // A newer helper may have taken the slot, and its pointer must survive the end of this one.
  if (instance == this) instance = nullptr;
}

void ModeHelper::update_mode(engine::MaterialPtr material, engine::MeshPtr mesh) {
  if (m_skin) m_skin->set_shared_material(std::move(material));
  if (m_mesh) m_mesh->mesh = std::move(mesh);
}

}  // namespace pondrix

namespace pondrix {

engine::GameObject& add_preview_model(engine::GameObject& mode, engine::MeshPtr mesh,
                                      engine::MaterialPtr material) {
  engine::GameObject& model = mode.create_child("Cube");
  model.set_layer(ModeHelper::kPreviewLayer);
  model.transform().set_local_euler_angles({0, -28, 0});  // a corner forward: it reads as 3D
  model.add_component<engine::MeshFilter>().mesh = std::move(mesh);
  model.add_component<engine::MeshRenderer>().set_shared_material(std::move(material));
  return model;
}

engine::TexturePtr add_preview_camera(engine::GameObject& mode) {
  // From above and in front, the whole piece (0.1 to 0.8 high, 0.68 wide) with room round it.
  engine::GameObject& eye = mode.create_child("Camera");
  constexpr float kTilt = 32;
  constexpr float kDistance = 2.6f;
  const engine::Vec3 aim{0, 0.45f, 0};
  const float tilt = glm::radians(kTilt);
  eye.transform().set_local_position(
      aim + engine::Vec3{0, kDistance * std::sin(tilt), -kDistance * std::cos(tilt)});
  eye.transform().set_local_euler_angles({kTilt, 0, 0});
  auto& camera = eye.add_component<engine::Camera>();
  camera.field_of_view = 30;
  camera.near_clip = 0.1f;
  camera.far_clip = 20;
  camera.background_color = {0, 0, 0, 0};
  camera.culling_mask = 1u << ModeHelper::kPreviewLayer;
  auto texture = std::make_shared<engine::Texture>();
  texture->name = "ModePreview";
  texture->width = texture->height = ModeHelper::kPreviewPixels;
  // No pixels until a window's renderer first draws it (a picture with none shows nothing, as a
  // blank one would), so the store's many skin heads cost the start no blank quarter megabyte
  // each, nor a run without a window.
  camera.target_texture = texture;
  return texture;
}

engine::GameObject& add_mode_preview(engine::Scene& scene, engine::MeshPtr mesh,
                                     engine::MaterialPtr material) {
  engine::GameObject& root = scene.create_object("ModeHelper");
  // Far below the board, so nothing of the game comes near it even without the layers.
  root.transform().set_position({0, -200, 0});
  engine::GameObject& mode = root.create_child("Mode");
  add_preview_model(mode, std::move(mesh), std::move(material));
  (void)add_preview_camera(mode);
  root.add_component<ModeHelper>();
  return root;
}

}  // namespace pondrix
