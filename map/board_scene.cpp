#include "map/board_scene.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/zorvane.h"
#include "map/board_templates.h"
#include "map/load_helper.h"
#include "map/map_controller.h"
#include "map/resources_controller.h"

namespace pondrix {
namespace {

std::string skin_table_text() {
  const std::filesystem::path file =
      std::filesystem::path(ResourcesController::asset_dir()) / "Pondrix" / "Cfg" / "skin.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

BoardScene add_board_to_scene(engine::Scene& scene) {
  auto& registry = scene.create_object("ResourcesController").add_component<ResourcesController>();
  give_board_assets(registry, build_board_assets(scene));
  // The icons are named by the skin table, so it is read here once and handed to the registry
  // as its text (the registry logs it if it cannot be parsed, or reads the file itself if this
  // could not).
  registry.player_skin_cfg = skin_table_text();
  if (std::optional<player_skin> skins = parse_player_skin(registry.player_skin_cfg)) {
    registry.player_head = make_skin_icons(*skins);
  }
  auto& map = scene.create_object("MapController").add_component<MapController>();
  // The tiles' colours are the hub's designer table; a hub composed without one gets the
  // board's palette.
  for (const auto& root : scene.roots()) {
    if (auto* hub = root->get_component<Zorvane>(); hub && hub->color_group.empty()) {
      hub->color_group = slideway_palette();
    }
  }
  return {&registry, &map};
}

engine::GameObject& add_loading_curtain(engine::GameObject& layers) {
  engine::GameObject* laid_out = layers.find("Loading");
  engine::GameObject& curtain = laid_out ? *laid_out : layers.create_child("Loading");
  if (!laid_out) {
    curtain.set_active(false);
    curtain.add_component<engine::RectTransform>().stretch();
  }
  if (!curtain.get_component<engine::Image>()) {
    curtain.add_component<engine::Image>().color = {0.93f, 0.94f, 1.0f, 1};
  }
  if (!curtain.get_component<engine::CanvasGroup>()) curtain.add_component<engine::CanvasGroup>();
  curtain.add_component<LoadHelper>();
  return curtain;
}

}  // namespace pondrix
