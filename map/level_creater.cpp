#include "map/level_creater.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "framework/event_controller.h"
#include "map/ground_item.h"
#include "map/map_controller.h"
#include "map/piece_link.h"
#include "map/resources_controller.h"
#include "map/slideway_item.h"
#include "map/template_names.h"
#include "play/game_controller.h"

namespace pondrix {
namespace {

// A record's rotation as a usable one: a record written without one holds all zeros, which is
// no rotation at all; it stands for none.
engine::Quat usable_rotation(const glm::quat& q) {
  const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (!(length > 1e-6f) || !std::isfinite(length)) return engine::Quat(1, 0, 0, 0);
  return q / length;
}

// The board's scale as a usable one: a zero (or broken) scale would fold every item onto one
// point and leave the board's transform without an inverse.
engine::Vec3 usable_scale(const glm::vec3& s) {
  const bool usable = std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z) && s.x != 0 &&
                      s.y != 0 && s.z != 0;
  if (usable) return s;
  engine::log_warning("board: the record's root scale is unusable; the board keeps scale 1");
  return engine::Vec3(1);
}

// Whether turning `cell` (whose world rotation is `rotation`) to any quarter turn about the
// vertical leaves its box where it is: it stands at a quarter turn already and its scale is the
// same across x and z.
bool quarter_turns_keep_box(const engine::Transform& cell, const engine::Quat& rotation) {
  const engine::Vec3 s = cell.local_scale();
  if (std::abs(s.x - s.z) > 1e-6f) return false;
  static const std::array<engine::Quat, 4> quarters = {
      engine::quat_from_euler({0, 0, 0}), engine::quat_from_euler({0, 90, 0}),
      engine::quat_from_euler({0, 180, 0}), engine::quat_from_euler({0, 270, 0})};
  for (const engine::Quat& quarter : quarters) {
    if (std::abs(glm::dot(rotation, quarter)) > 1 - 1e-6f) return true;
  }
  return false;
}

// The world place of the object the cells hang from, worked out once for all the cells that
// share it instead of once per cell: the tiling pass turns only the cells themselves, and the
// place is worked out again when the parent differs or it or anything above it has moved.
class ParentPlace {
 public:
  // Holds the place of `parent`.
  void take(const engine::GameObject& parent) {
    if (holds(parent)) return;
    chain_.clear();
    for (const engine::GameObject* o = &parent; o; o = o->parent()) {
      chain_.emplace_back(o, o->transform().version());
    }
    world_ = parent.transform().local_to_world();
    rotation_ = parent.transform().rotation();
  }
  [[nodiscard]] const engine::Mat4& world() const { return world_; }
  [[nodiscard]] const engine::Quat& rotation() const { return rotation_; }

 private:
  [[nodiscard]] bool holds(const engine::GameObject& parent) const {
    std::size_t i = 0;
    for (const engine::GameObject* o = &parent; o; o = o->parent(), ++i) {
      if (i == chain_.size() || chain_[i].first != o ||
          chain_[i].second != o->transform().version()) {
        return false;
      }
    }
    return i == chain_.size();
  }

  std::vector<std::pair<const engine::GameObject*, std::uint64_t>> chain_;
  engine::Mat4 world_{1};
  engine::Quat rotation_{1, 0, 0, 0};
};

// Whether `object` goes at this frame's sweep, with something it hangs from.
bool going(const engine::GameObject& object) {
  for (const engine::GameObject* o = &object; o; o = o->parent()) {
    if (o->destroy_pending()) return true;
  }
  return false;
}

// The record of a board built without one: no items, the default colour.
const LevelMessage& no_record() {
  static const LevelMessage empty;
  return empty;
}

}  // namespace

engine::Vec4 LevelCreater::init(bool first_game) {
  const ResourcesController* resources = ResourcesController::Instance();
  const std::optional<LevelMessage> record =
      resources ? resources->get_map_message(ResourcesController::kCurrent, &level_name)
                : std::nullopt;
  return build(record ? *record : no_record(), Builder::game, first_game);
}

engine::Vec4 LevelCreater::init(int index) {
  const ResourcesController* resources = ResourcesController::Instance();
  const std::optional<LevelMessage> record =
      resources ? resources->get_map_message(index, &level_name) : std::nullopt;
  return build(record ? *record : no_record(), Builder::other, false);
}

engine::Vec4 LevelCreater::init(const LevelMessage& message) {
  return build(message, Builder::other, false);
}

engine::Vec4 LevelCreater::build(const LevelMessage& level_message, Builder builder,
                                 bool first_game) {
  const bool game = builder == Builder::game;
  ResourcesController* resources = ResourcesController::Instance();
  const bool piece = piece_link::exists();
  if (!resources) engine::log_error("board: no asset registry, the board stays empty");

  const level_item_message& root = level_message.root;
  transform().set_position({root.position.x, 0, root.position.z});
  transform().set_rotation(usable_rotation(root.rotation));
  transform().set_local_scale(usable_scale(root.scale));

  if (level_message.camera_size > 0) {
    if (engine::Camera* camera = engine::Camera::main(scene())) {
      camera->field_of_view = level_message.camera_size;
    }
  }

  // Items stand where the record puts them in the world; each copy is a child of the board, so
  // their places under it come from one inverse of the board's matrix for the whole build.
  const engine::Mat4 to_board = transform().world_to_local();
  const engine::Quat unturn = glm::inverse(transform().rotation());

  bool start_chosen = false;
  // Every template carries its one item component on its root, so the tiles placed here are
  // the board's slideway tiles, counted without a walk over the board.
  int tiles = 0;
  for (const level_item_message& item : level_message.message) {
    // The record sets the whole local transform of each copy below.
    engine::GameObject* copy =
        resources ? resources->craete_child_by_name(item.item_name, game_object()) : nullptr;
    if (!copy) continue;
    const bool ground =
        item.item_name == kGroundTriggerName || item.item_name == kGroundDefaultName;
    auto* cell = ground ? copy->get_component<GroundItem>() : nullptr;
    auto* tile = ground ? nullptr : copy->get_component<SlidewayItem>();
    if (!cell && !tile) {
      // One it cannot place stands at the world's origin, unturned.
      copy->transform().set_position(engine::Vec3(0));
      copy->transform().set_rotation(engine::Quat(1, 0, 0, 0));
    }
    const engine::Vec3 p{to_board * engine::Vec4(item.position.x, 0, item.position.z, 1)};
    const engine::Quat rotation = unturn * usable_rotation(item.rotation);
    if (ground) {
      if (!cell) {
        engine::log_error("board: template '" + item.item_name + "' has no ground cell");
        continue;
      }
      if (item.item_name == kGroundTriggerName) {
        cell->init_self_with_trigger(p, rotation, item.scale);
      } else {
        cell->init_self_with_default(p, rotation, item.scale);
      }
      continue;
    }
    if (!tile) {
      engine::log_error("board: template '" + item.item_name + "' has no slideway tile");
      continue;
    }
    ++tiles;
    tile->init(p, rotation, item.scale, item);
    // The first slideway item of the record is the piece's start tile.
    if (!start_chosen && piece) {
      piece_link::find_start(*copy);
      start_chosen = true;
    }
  }

  // The piece reads the level colour from the controller when it hears Map_Load_Success, which
  // may be published just below: the controller must hold this board's colour by then.
  // What the rest reads of the record, taken before the hooks below run: a hook may build or
  // browse another board, and the record given may be the one it replaces.
  const engine::Vec4 color = level_message.player_color;
  const std::size_t items = level_message.message.size();
  if (MapController* map = MapController::Instance()) map->player_color = color;

  if (game && first_game) EventController::SendMessage(Game_Event::Map_Load_Success);
  start_routine(delay_set_mesh());
  if (game || piece) {
    if (GameController* flow = GameController::Instance()) {
      flow->update_all_slideway_count(tiles);
    }
  }
  if (!game && piece) start_routine(delay_set_color());
  engine::log("board built: " + (level_name.empty() ? std::string("a given record") : level_name) +
              ", " + std::to_string(items) + " items, " + std::to_string(tiles) +
              " slideway tiles");
  return color;
}

int LevelCreater::slideway_count() const {
  std::vector<SlidewayItem*> tiles;
  game_object().get_components_in_children(tiles, /*include_inactive=*/true);
  return static_cast<int>(tiles.size());
}

engine::Routine LevelCreater::delay_set_mesh() {
  // The new copies' colliders take part in the rays from the next physics step, and the old
  // board's end-of-frame destruction has happened by then.
  co_await engine::next_physics_step();
  co_await engine::next_physics_step();
  std::vector<GroundItem*> cells;
  for (const auto& root : scene().roots()) root->get_components_in_children(cells);
  // A board replaced in this frame is still there when both steps fall in one frame (a long
  // one): its cells go at the sweep, and the pass leaves them be.
  std::erase_if(cells, [](const GroundItem* c) {
    return !c->is_active_and_enabled() || going(c->game_object());
  });
  // Each cell turns as it is tiled, and the cells after it aim their rays past it. When every
  // turn leaves the boxes as they are, the rays can share one look at the colliders, which is
  // several times cheaper; otherwise each ray looks afresh.
  engine::PhysicsWorld& physics = scene().service<engine::PhysicsWorld>();
  ParentPlace place;
  std::optional<engine::PhysicsWorld::Batch> batch;
  if (std::all_of(cells.begin(), cells.end(), [&place](const GroundItem* c) {
        const engine::Transform& t = c->transform();
        const engine::GameObject* parent = c->game_object().parent();
        if (!parent) return quarter_turns_keep_box(t, t.local_rotation());
        place.take(*parent);
        return quarter_turns_keep_box(t, place.rotation() * t.local_rotation());
      })) {
    batch.emplace(physics);
  }
  int tiled = 0;
  for (GroundItem* cell : cells) {
    if (const engine::GameObject* parent = cell->game_object().parent()) {
      place.take(*parent);
      cell->update_mesh(physics, place.world(), place.rotation());
    } else {
      cell->update_mesh();
    }
    if (cell->four_axis_detection) ++tiled;
  }
  batch.reset();
  engine::log("board tiled: " + std::to_string(tiled) + " ground cells");
}

engine::Routine LevelCreater::delay_set_color() {
  co_await engine::next_physics_step();
  co_await engine::next_physics_step();
  EventController::SendMessage(Game_Event::Map_Load_Success);
}

}  // namespace pondrix
