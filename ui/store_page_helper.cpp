/*
 * Builds a store page's tiles from the skin table, a single time. init_self finds the scroll view
 * and grid where they are not set, makes a tile for each table entry, sizes the content to its
 * rows and lays it out. store_item_prefab and head_texture must be set before that call, since a
 * later change does not reach tiles already made.
 */
#include "ui/store_page_helper.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "map/resources_controller.h"

namespace pondrix {

engine::GameObject* StorePageHelper::content() const {
  const engine::GridLayoutGroup* g = grid.get();
  return g ? &g->game_object() : nullptr;
}

void StorePageHelper::init_self(Store_Type type) {
  if (built_) return;
  if (!scroll) scroll = game_object().get_component_in_children<engine::ScrollRect>(true);
  if (!grid) grid = game_object().get_component_in_children<engine::GridLayoutGroup>(true);
  engine::GameObject* parent = content();
  const engine::GameObject* prefab = store_item_prefab.get();
  const ResourcesController* resources = ResourcesController::Instance();
  if (!parent || !prefab || !resources) {
    engine::log_error("StorePageHelper: '" + game_object().name() +
                      "' has no grid, tile template or skin table to build from");
    return;
  }
  // Set only past the checks, so a call that found no grid, template or table can be repeated.
  built_ = true;
  const int tiles = static_cast<int>(resources->get_player_skin_message().size());
  for (int index = 0; index < tiles; ++index) {
    engine::GameObject& tile = game_object().scene().instantiate(*prefab, parent);
    tile.transform().set_local_scale({1, 1, 1});
    engine::TexturePtr head = head_texture ? head_texture(index) : nullptr;
    tile.add_component<StoreItemHelper>().init(type, index, std::move(head));
  }
  constexpr int kColumns = 3;
  // Rounds up: 7 tiles give 2 full rows and a started one, so 3; 6 tiles give 2.
  const int rows = tiles / kColumns + (tiles % kColumns != 0 ? 1 : 0);
  if (auto* rect = parent->get_component<engine::RectTransform>()) {
    rect->size_delta.y = static_cast<float>(rows) * grid->cell_size.y;
  }
  // Placed now: the store hides on the frame it is built, before the grid's own late update.
  grid->lay_out();
}

}  // namespace pondrix
