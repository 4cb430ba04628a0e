#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/event_controller.h"
#include "map/level_message.h"

namespace engine {
class GameObject;
}

namespace pondrix {

class GameObjectPool;
class LevelCreater;

// Owns the board. On Game_Event Create_Map it replaces whatever board exists with one for the
// player's current level; on Restart it rebuilds the current level. Each board is a fresh child
// of this object carrying a LevelCreater, and the item copies are its children. During the frame
// of a rebuild the old board still exists (it goes at the frame's sweep) and the new one is the
// last child; from the next frame on, the only child is the current board. At the end of that
// frame, just before the sweep, the old board hands its items back to the object pool, reset to
// their templates' state, so that later boards take them instead of copying templates anew; in
// the next frame, with the rest of it gone, the heap's free pages are given back to the system.
//
// A board that found the pool short (the first one after start, or one with more of some item
// than the board before it) has it make the copies the next such board will take, a few each
// frame once it is tiled, while the player is still looking at it, and has the physics world
// make room for their colliders beside its own: then that board is built of copies given back
// and spares alone. Each template then has at most twice the copies any one board has taken of
// it, which two boards in a row of that board would have made anyway. Each tile kind serves a
// run of levels: once a board is stocked, the copies of the templates the board stocked before
// it used and it does not go, instead of waiting for good for a board that may never come.
class MapController : public engine::Component {
 public:
  [[nodiscard]] static MapController* Instance() { return instance; }

  // The record load_map builds (set in the scene or by the browsing operations).
  LevelMessage data;
  // The player colour of the board built last; the piece reads it while skin 0 is in use.
  engine::Vec4 player_color{1, 1, 1, 1};
  // Level number of the browsing operations; it does not wrap.
  int index = 0;
  std::array<std::string, 26> _full_names;

  MapController();

  // Handler of Game_Event Create_Map: replaces the board. Only the first board after start
  // publishes Map_Load_Success by itself; later ones wait for the loading curtain.
  void create_map_call();
  // Handler of Game_Event Restart: refills the step budget and rebuilds the level, publishing
  // Map_Load_Success at once.
  void on_restart_call();
  // Replaces the board with level record `index`, not wrapped (the developer door).
  void create_map(int index);
  // Level browsing for authoring; nothing in the game flow calls them.
  void load_map();
  void load_next_map();
  void load_last_map();
  // A name containing "MapItem" loses its first seven characters and the rest is looked up
  // among the type names (-1 when absent); any other name is Alpha (0).
  [[nodiscard]] int get_type_with_name(std::string_view item_name) const;
  void reload_data() {}

  // The board built last (null before the first build).
  [[nodiscard]] engine::GameObject* current_board() const;

  [[nodiscard]] const char* type_name() const override { return "MapController"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  // Marks every existing board for the end-of-frame sweep; false when there was none.
  bool retire_boards();
  // A new board, the last child, and its stock_pool started.
  LevelCreater& new_board();
  // Waits for the end of the frame, then gives the items of `board` back to the pool.
  engine::Routine hand_back_items(engine::Handle<engine::GameObject> board);
  // Once `board` is tiled: a frame for the colliders' room, then spare copies of its templates,
  // kSparesPerFrame a frame, until the pool has as many free as the board holds of each; then
  // the copies of templates the board stocked before used and this one does not go. Stops when
  // the board goes.
  engine::Routine stock_pool(engine::Handle<engine::GameObject> board);
  // Lets the pool drop the copies of the templates in `stocked_` that `wanted` does not hold,
  // then notes `wanted`'s templates as the ones stocked.
  void drop_unwanted_copies(
      GameObjectPool& pool,
      const std::vector<std::pair<engine::Handle<engine::GameObject>, int>>& wanted);

  static inline MapController* instance = nullptr;
  // At most some 15-110 µs of work a frame for the largest board (242 items, made in eight
  // frames after the room's), long before the soonest a player can ask for
  // another board (the game screen's restart button, some 80 frames after start).
  static constexpr int kSparesPerFrame = 32;

  EventHandler create_map_action;
  EventHandler restart_action;
  // The templates of the board stocked last. Each tile kind serves a run of levels, so once a
  // board has none of a kind its copies wait for a board that may never come.
  std::vector<engine::Handle<engine::GameObject>> stocked_;
};

}  // namespace pondrix
