/*
 * Puts one of three shared materials on the object's MeshRenderer at every update, chosen by
 * group, so a changed group shows at the next one; without a renderer nothing happens.
 */
#include "map/map_message_item_helper.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace pondrix {

void MapMessageItemHelper::on_update() {
  auto* renderer = game_object().get_component<engine::MeshRenderer>();
  if (!renderer) return;
  switch (group) {
    case Group_Type::Trigger:
      renderer->set_shared_material(trigger_mat);
      break;
    case Group_Type::MapItem:
      renderer->set_shared_material(item_mat);
      break;
    default:
      renderer->set_shared_material(default_mat);
      break;
  }
}

}  // namespace pondrix
