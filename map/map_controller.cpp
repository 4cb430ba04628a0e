#include "map/map_controller.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/process_memory.h"
#include "framework/game_object_pool.h"
#include "map/base_map_item.h"
#include "map/level_creater.h"
#include "map/piece_link.h"
#include "map/resources_controller.h"
#include "map/template_names.h"

namespace pondrix {
namespace {

// Gives every item of `board` that came from the pool back to it, each reset to its template.
// Anything else stays on the board and goes with it.
void release_items(engine::GameObject& board) {
  GameObjectPool* pool = GameObjectPool::Instance();
  if (!pool) return;
  for (std::size_t i = board.child_count(); i-- > 0;) {
    engine::GameObject& item = *board.child(i);
    if (item.destroy_pending()) continue;
    const engine::GameObject* prefab = pool->take_back(item);
    // A board item carries one item component (a tile or a ground cell).
    auto* part = prefab ? item.get_component<BaseMapItem>() : nullptr;
    if (part) part->reset_to(*prefab);
  }
}

// How many copies of each template hang on `board`, in the order the templates first appear.
std::vector<std::pair<engine::Handle<engine::GameObject>, int>> copies_by_template(
    const engine::GameObject& board, const GameObjectPool& pool) {
  std::vector<std::pair<engine::Handle<engine::GameObject>, int>> counts;
  for (std::size_t i = 0; i < board.child_count(); ++i) {
    const engine::Handle<engine::GameObject> prefab = pool.template_of(*board.child(i));
    if (!prefab) continue;
    const auto it = std::find_if(counts.begin(), counts.end(),
                                 [&prefab](const auto& entry) { return entry.first == prefab; });
    if (it != counts.end()) {
      ++it->second;
    } else {
      counts.emplace_back(prefab, 1);
    }
  }
  return counts;
}

}  // namespace

MapController::MapController() {
  for (std::size_t i = 0; i < _full_names.size(); ++i) _full_names[i] = kTypeNames[i];
}

void MapController::on_create() {
  // The handlers are kept in members because on_disable has to pass RemoveListener the same ones
  // that on_enable added.
  create_map_action = make_handler([this] { create_map_call(); });
  restart_action = make_handler([this] { on_restart_call(); });
  instance = this;
}

void MapController::on_enable() {
  EventController::AddListener(Game_Event::Create_Map, create_map_action);
  EventController::AddListener(Game_Event::Restart, restart_action);
}

void MapController::on_disable() {
  EventController::RemoveListener(Game_Event::Create_Map, create_map_action);
  EventController::RemoveListener(Game_Event::Restart, restart_action);
}

void MapController::on_destroy() {
  // Another controller may have taken over `instance` since, and its entry must survive.
  if (instance == this) instance = nullptr;
}

bool MapController::retire_boards() {
  const bool had_board = game_object().child_count() > 0;
  // Every board, not only the first: two rebuilds in one frame must not leave two boards live.
  for (std::size_t i = 0; i < game_object().child_count(); ++i) {
    engine::GameObject* board = game_object().child(i);
    if (board->destroy_pending()) continue;
    scene().destroy(*board);
    start_routine(hand_back_items(engine::Handle<engine::GameObject>(*board)));
  }
  return had_board;
}

engine::Routine MapController::hand_back_items(engine::Handle<engine::GameObject> board) {
  co_await engine::end_of_frame();
  if (engine::GameObject* retired = board.get()) release_items(*retired);
  // The rest of the old board goes at this frame's sweep.
  co_await engine::next_frame();
  engine::trim_heap_soon();
}

engine::Routine MapController::stock_pool(engine::Handle<engine::GameObject> board) {
  // The board is tiled at its second physics step, and the board it replaced has given its
  // copies back by then; the spares come in the frames after that, never in a build's own.
  co_await engine::next_physics_step();
  co_await engine::next_physics_step();
  std::vector<std::pair<engine::Handle<engine::GameObject>, int>> wanted;
  for (bool first = true;; first = false) {
    co_await engine::next_frame();
    const engine::GameObject* current = board.get();
    GameObjectPool* pool = GameObjectPool::Instance();
    if (!current || current->destroy_pending() || !pool) co_return;
    if (first) {
      // A frame of its own for the room the next board's colliders take in the world while
      // this board's are still there.
      wanted = copies_by_template(*current, *pool);
      std::vector<engine::Collider*> colliders;
      current->get_components_in_children(colliders);
      scene().service<engine::PhysicsWorld>().make_room(colliders.size());
      continue;
    }
    int budget = kSparesPerFrame;
    for (const auto& [prefab, count] : wanted) {
      if (prefab && budget > 0) budget -= pool->make_spares(*prefab, count, budget);
    }
    if (budget > 0) {
      co_await engine::next_frame();
      // A frame of its own again: the copies let go are destroyed at its sweep.
      current = board.get();
      pool = GameObjectPool::Instance();
      if (current && !current->destroy_pending() && pool) drop_unwanted_copies(*pool, wanted);
      co_return;
    }
  }
}

void MapController::drop_unwanted_copies(
    GameObjectPool& pool,
    const std::vector<std::pair<engine::Handle<engine::GameObject>, int>>& wanted) {
  const auto is_wanted = [&wanted](const engine::Handle<engine::GameObject>& prefab) {
    return std::any_of(wanted.begin(), wanted.end(),
                       [&prefab](const auto& entry) { return entry.first == prefab; });
  };
  for (const engine::Handle<engine::GameObject>& prefab : stocked_) {
    if (prefab && !is_wanted(prefab)) (void)pool.drop_copies(*prefab);
  }
  stocked_.clear();
  for (const auto& entry : wanted) stocked_.push_back(entry.first);
}

LevelCreater& MapController::new_board() {
  engine::GameObject& board = game_object().create_child("Map");
  start_routine(stock_pool(engine::Handle<engine::GameObject>(board)));
  return board.add_component<LevelCreater>();
}

engine::GameObject* MapController::current_board() const {
  const std::size_t count = game_object().child_count();
  // The newest child is last; retired boards may still be listed before it.
  return count == 0 ? nullptr : game_object().child(count - 1);
}

void MapController::create_map_call() {
  const bool no_board_before = !retire_boards();
  player_color = new_board().init(no_board_before);
}

void MapController::on_restart_call() {
  piece_link::update_step();
  retire_boards();
  // Passes true whether or not a board was there, unlike create_map_call.
  player_color = new_board().init(true);
}

void MapController::create_map(int level_index) {
  retire_boards();
  player_color = new_board().init(level_index);
}

void MapController::load_map() {
  while (game_object().child_count() > 0) {
    engine::GameObject& board = *game_object().child(0);
    release_items(board);
    scene().destroy_immediate(board);
  }
  player_color = new_board().init(data);
}

void MapController::load_next_map() {
  index += 1;
  if (const ResourcesController* resources = ResourcesController::Instance()) {
    if (std::optional<LevelMessage> level = resources->get_map_message(index))
      data = std::move(*level);
  }
  load_map();
}

void MapController::load_last_map() {
  index -= 1;
  if (const ResourcesController* resources = ResourcesController::Instance()) {
    if (std::optional<LevelMessage> level = resources->get_map_message(index))
      data = std::move(*level);
  }
  load_map();
}

int MapController::get_type_with_name(std::string_view item_name) const {
  constexpr std::string_view marker = "MapItem";
  // A name without the marker gives 0, while one with it whose remainder matches no entry gives
  // −1.
  if (item_name.find(marker) == std::string_view::npos) return 0;
  const std::string_view rest = item_name.substr(marker.size());
  for (std::size_t i = 0; i < _full_names.size(); ++i) {
    if (_full_names[i] == rest) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace pondrix
