#include "map/mode_helper.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace pondrix {

void ModeHelper::on_create() {
  instance = this;
  engine::GameObject* model = game_object().find(kModelPath);
  if (!model) {
    engine::log_error(std::string("skin preview: no \"") + kModelPath + "\" under '" +
                      game_object().name() + "'");
    return;
  }
  m_skin = model->get_component<engine::MeshRenderer>();
  m_mesh = model->get_component<engine::MeshFilter>();
}

void ModeHelper::on_destroy() {
  if (instance == this) instance = nullptr;
}

void ModeHelper::update_mode(engine::MaterialPtr material, engine::MeshPtr mesh) {
  if (m_skin) m_skin->set_shared_material(std::move(material));
  if (m_mesh) m_mesh->mesh = std::move(mesh);
}

}  // namespace pondrix
