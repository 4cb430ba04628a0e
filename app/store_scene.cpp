#include "app/store_scene.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "framework/zorvane.h"
#include "map/mode_helper.h"
#include "map/resources_controller.h"
#include "map/skin_head.h"
#include "play/game_data.h"
#include "play/interface_paths.h"
#include "ui/store_controller.h"
#include "ui/store_item_helper.h"
#include "ui/store_page_helper.h"

namespace pondrix::app {
namespace {

// The skin offer before a level shows the skin it offers on the preview model, so the hub hands
// the preview's picture to the dispatcher when it is created; without it the offer is blank.
void give_hub_the_preview(engine::Scene& scene) {
  const engine::GameObject* eye = scene.find(std::string("ModeHelper/") + ModeHelper::kCameraPath);
  const auto* camera = eye ? eye->get_component<engine::Camera>() : nullptr;
  engine::GameObject* hub_object = scene.find("Zorvane");
  auto* hub = hub_object ? hub_object->get_component<Zorvane>() : nullptr;
  if (!camera || !hub) {
    engine::log_error("store: no preview model or no hub; the skin offer shows no picture");
    return;
  }
  if (!hub->recommend_texture) hub->recommend_texture = camera->target_texture;
}

}  // namespace

void add_store(engine::Scene& scene, engine::GameObject& canvas) {
  engine::GameObject* layer = canvas.find(std::string(ui_paths::kLayers) + "/Store");
  if (!layer) {
    engine::log_error("store: the canvas has no \"Store\" layer");
    return;
  }
  const engine::GameObject* registry = scene.find("ResourcesController");
  const ResourcesController* resources =
      registry ? registry->get_component<ResourcesController>() : nullptr;

  // The preview model, shared with whatever else shows a skin before it is worn.
  if (!scene.find("ModeHelper") && resources) {
    (void)add_mode_preview(
        scene, resources->player_mesh,
        resources->player_materials.empty() ? nullptr : resources->player_materials[0]);
  }
  give_hub_the_preview(scene);
  auto heads = std::make_shared<std::vector<engine::TexturePtr>>();
  if (resources) {
    for (std::size_t i = 0; i < resources->player_materials.size(); ++i) {
      heads->push_back(add_skin_head(scene, static_cast<int>(i), resources->player_mesh,
                                     resources->player_materials[i]));
    }
  }

  auto& store = layer->add_component<StoreController>();
  engine::GameObject& tile = game_ui().layout(ui_paths::kStoreItemLayout)->build_template(scene);
  const engine::Handle<engine::GameObject> prefab(tile);
  const char* const pages[] = {ui_paths::kStorePlayerPage, ui_paths::kStoreBrickPage};
  for (std::size_t i = 0; i < 2; ++i) {
    engine::GameObject* page_object = layer->find(pages[i]);
    if (!page_object) continue;
    auto& page = page_object->add_component<StorePageHelper>();
    page.store_item_prefab = prefab;
    page.head_texture = [heads](int index) -> engine::TexturePtr {
      if (index < 0 || static_cast<std::size_t>(index) >= heads->size()) return nullptr;
      return (*heads)[static_cast<std::size_t>(index)];
    };
    store.m_pages[i] = page;
  }

  layer->set_active(true);
}

}  // namespace pondrix::app
