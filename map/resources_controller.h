#pragma once

#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/sprite.h"
#include "map/ground_tiling.h"
#include "map/level_message.h"
#include "map/packed_level.h"
#include "map/player_skin.h"

namespace engine {
class GameObject;
}

namespace pondrix {

// The scene's asset registry. At creation, before any component's first frame, it indexes the
// board-item templates and ground meshes by name, loads every level record and parses the skin
// table; all of it is read-only from then on. Copies of templates and effects come from the
// object pool and belong to the caller.
class ResourcesController : public engine::Component {
 public:
  // Passed as an index, "the current one": the player's level (modulo the number of levels) for
  // level records, the skin in use for skins.
  static constexpr int kCurrent = std::numeric_limits<int>::max();

  [[nodiscard]] static ResourcesController* Instance() { return instance; }

  // The folder that holds "Pondrix/": the one that belongs to the executable (default_asset_dir)
  // unless --assets, a test or a tool set another.
  [[nodiscard]] static const std::string& asset_dir();
  static void set_asset_dir(std::string dir);
  // Starts reading and checking the level files of asset_dir() on a thread of its own, so that
  // the game reads them while its window opens. The next registry created for that folder takes
  // this reading instead of making its own (waiting for it if need be), and logs what it refuses
  // just as it would have; a registry for another folder reads its own and drops this one.
  static void read_levels_ahead();
  // The folder where the registry keeps its level pack (made from the level files, and used
  // only while it matches them exactly; see map/level_pack.h); empty, the default: none is kept
  // and every level is read from its file. Set before reading ahead.
  static void set_level_cache_dir(std::filesystem::path dir);
  // Waits for a reading ahead that no registry took, and drops it. The reading uses the
  // process's static tables, so a program that may leave without building a registry (a bad
  // file, a window that does not open) calls this before it returns from main.
  static void drop_levels_ahead();

  // Set in the scene.
  // The full-screen reward dialog, copied by the hub.
  engine::Handle<engine::GameObject> full_screen_get;
  // 0: the burst above a tile on every touch; 1: the coloured burst with its trail child "拖尾".
  std::vector<engine::Handle<engine::GameObject>> effects;
  std::vector<engine::Handle<engine::GameObject>> all_child_prefab;
  std::vector<engine::MeshPtr> all_ground_mesh;
  // Three materials of a tile not yet active, two of an activated one.
  std::vector<engine::MaterialPtr> map_item_material;
  std::vector<engine::MaterialPtr> map_dent_material;
  engine::MeshPtr map_dent_mesh;
  engine::MeshPtr map_cam_mesh;
  // The skin table's JSON text; when empty at creation it is read from
  // <asset_dir>/Pondrix/Cfg/skin.json.
  std::string player_skin_cfg;
  // Skin icons, looked up by name.
  std::vector<engine::Sprite> player_head;
  engine::MeshPtr player_mesh;
  // One per skin index.
  std::vector<engine::MaterialPtr> player_materials;

  // Filled at creation.
  ::pondrix::player_skin player_skin;
  std::map<std::string, engine::Handle<engine::GameObject>, std::less<>> child_prefab;
  std::map<std::string, engine::MeshPtr, std::less<>> ground_mesh;
  // Each level asset's record by its name ("Level17"), in the registry's small form.
  std::map<std::string, PackedLevel, std::less<>> map_list;
  const std::string m_path = "Pondrix/";

  // A copy of the record "Level<index>"; kCurrent: the player's level modulo the number of level
  // files. Nothing (logged) when there is no such record; for kCurrent a missing or refused
  // record falls back to the lowest-numbered valid one, so the player always gets a board.
  // `name`, when given, is set to the asset name of the record given ("Level17"), and left as
  // it is when there is none.
  [[nodiscard]] std::optional<LevelMessage> get_map_message(int index,
                                                            std::string* name = nullptr) const;
  // A copy of the template named `name` from the pool (or made directly when there is no pool);
  // null (logged) for a name without a template.
  [[nodiscard]] engine::GameObject* craete_child_by_name(std::string_view name);
  // The same copy made a child of `parent` (activated there) with the local place of the pool's
  // copy or the template: for a caller that places it itself.
  [[nodiscard]] engine::GameObject* craete_child_by_name(std::string_view name,
                                                         engine::GameObject& parent);
  // A copy of effects[index]; null (logged) when there is no such effect.
  [[nodiscard]] engine::GameObject* get_effect(int index);
  [[nodiscard]] engine::MeshPtr get_ground_mesh(std::string_view name) const;
  // The auto-tiling lookup: the mesh the tiling table gives for the key of `four_axis`. A key
  // without an entry is tried as a mesh name itself, which finds none.
  [[nodiscard]] engine::MeshPtr get_ground_mesh(const AroundArray& four_axis) const;
  [[nodiscard]] const std::vector<skin_data>& get_player_skin_message() const {
    return player_skin.skin_data;
  }
  // Null when there is no such skin.
  [[nodiscard]] const skin_data* get_player_skin_message(int index) const;
  // The icon named by the skin's "use_texture"; kCurrent: the skin in use. Null when missing.
  [[nodiscard]] engine::Sprite get_player_texture(int index) const;
  [[nodiscard]] engine::Sprite get_player_texture(std::string_view name) const;
  // player_materials[index]; kCurrent: the skin in use. Null when missing.
  [[nodiscard]] engine::MaterialPtr get_player_material(int index) const;
  // The one piece mesh, whatever the argument.
  [[nodiscard]] engine::MeshPtr get_player_mesh(int /*index*/) const { return player_mesh; }
  [[nodiscard]] engine::MeshPtr get_player_mesh(std::string_view /*name*/) const {
    return player_mesh;
  }

  [[nodiscard]] int level_count() const { return static_cast<int>(map_list.size()); }

  [[nodiscard]] const char* type_name() const override { return "ResourcesController"; }

 protected:
  void on_create() override;
  void on_destroy() override;

 private:
  void load_levels();
  void load_skins();
  // The entry get_map_message copies; null (logged) when there is none.
  [[nodiscard]] const std::pair<const std::string, PackedLevel>* find_level(int index) const;
  // The template named `name`; null (logged) when there is none.
  [[nodiscard]] engine::GameObject* template_named(std::string_view name) const;

  // Level files that were read but refused (unreadable, or a level the game cannot build).
  int refused_levels_ = 0;

  static inline ResourcesController* instance = nullptr;
};

}  // namespace pondrix
