#include "map/resources_controller.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/build_id.h"
#include "framework/game_object_pool.h"
#include "framework/skin_source.h"
#include "framework/zorvane.h"
#include "map/asset_file.h"
#include "map/level_message_reader.h"
#include "map/level_pack.h"
#include "map/level_validation.h"

namespace pondrix {
namespace {

namespace fs = std::filesystem;

std::string& asset_dir_storage() {
  static std::string dir = default_asset_dir().string();
  return dir;
}

int player_level() {
  const Zorvane* hub = Zorvane::Instance();
  return hub ? hub->player_data.level : 0;
}

int used_skin() {
  const Zorvane* hub = Zorvane::Instance();
  return hub ? hub->player_data.used_skin : 0;
}

// The number of a record named "Level<n>", or nothing for any other name.
std::optional<int> level_number(std::string_view name) {
  constexpr std::string_view prefix = "Level";
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  int n = 0;
  // The whole rest must be one number: "Level7b" stops before the end and "Level-3" parses but is
  // negative, so neither counts.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 0) return std::nullopt;
  if (std::to_string(n) != digits) return std::nullopt;  // "Level07" is not record 7
  return n;
}

// The level folder as read from the disk: each level file's record, or why it is refused.
struct LevelFile {
  fs::path file;
  std::optional<PackedLevel> level;
  std::string error;
};
struct LevelFolder {
  std::vector<LevelFile> files;         // in name order
  std::string error;                    // the folder itself could not be listed
  std::vector<std::string> pack_notes;  // what went wrong with the level pack
  int from_pack = 0;                    // levels taken from the pack
};

// The folder's levels; with a pack file, each level whose file is the one the pack was made from
// comes from the pack, and the pack is made again when it holds other than the folder's levels.
LevelFolder read_level_folder(const fs::path& folder, const fs::path& pack_file) {
  LevelFolder read;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  if (ec) {
    read.error = "cannot read the level folder " + folder.string() + ": " + ec.message();
    return read;
  }
  std::sort(files.begin(), files.end());
  // Only a program with a build ID keeps a pack: without one, a pack of another build that
  // checks levels otherwise could not be told from its own.
  std::optional<LevelPack> pack;
  if (!pack_file.empty() && !engine::platform::program_build_id().empty()) {
    std::string note;
    pack = LevelPack::load(pack_file, folder, &note);
    if (!note.empty()) read.pack_notes.push_back(std::move(note));
  }
  read.files.reserve(files.size());
  const AssetFolder files_folder(folder);
  for (fs::path& file : files) {
    LevelFile& entry = read.files.emplace_back();
    std::string text;
    if (files_folder.read(file, text, &entry.error)) {
      const std::string name = file.filename().string();
      if (pack) entry.level = pack->take(name, text);
      if (entry.level) {
        ++read.from_pack;
      } else if (std::optional<LevelMessage> level = read_level_asset(text, &entry.error)) {
        // The same check as the level toolkit's: what it calls invalid, the game never builds.
        // Packed at once, so that the whole folder is never held in the wide form.
        entry.level.emplace(std::move(*level));
        if (pack) pack->add(name, text, *entry.level);
      } else {
        entry.error = file.string() + ": " + entry.error;
      }
    }
    entry.file = std::move(file);
  }
  if (pack && pack->changed()) {
    std::string note;
    if (!pack->save(pack_file, &note)) read.pack_notes.push_back(std::move(note));
  }
  return read;
}

struct ReadAhead {
  std::mutex mutex;
  fs::path folder;
  std::future<LevelFolder> reading;
};

fs::path& level_cache_dir_storage() {
  static fs::path dir;
  return dir;
}

// Where the pack of `folder` is kept; empty when none is.
fs::path level_pack_file(const fs::path& folder) {
  const fs::path& cache = level_cache_dir_storage();
  return cache.empty() ? fs::path() : LevelPack::file_for(cache, folder);
}

ReadAhead& read_ahead() {
  static ReadAhead slot;
  return slot;
}

// The reading started for `folder`, or one made now. A reading for another folder is dropped.
LevelFolder take_level_folder(const fs::path& folder) {
  std::future<LevelFolder> reading;
  fs::path read_folder;
  {
    ReadAhead& slot = read_ahead();
    const std::lock_guard lock(slot.mutex);
    reading = std::move(slot.reading);
    read_folder = std::move(slot.folder);
  }
  if (reading.valid() && read_folder == folder) return reading.get();
  return read_level_folder(folder, level_pack_file(folder));
}

// The one place both the registry and the reading ahead name the folder, so they always agree.
fs::path level_folder() {
  return fs::path(ResourcesController::asset_dir()) / "Pondrix" / "Cfg" / "Level";
}

// The first holder of a name keeps it, so the order of the scene's lists decides between
// duplicates.
template <typename Map, typename Value>
void add_unique(Map& map, std::string name, Value value, const char* what) {
  if (map.find(name) != map.end()) {
    engine::log_error(std::string("asset registry: a second ") + what + " named '" + name +
                      "' is ignored");
    return;
  }
  map.emplace(std::move(name), std::move(value));
}

}  // namespace

const std::string& ResourcesController::asset_dir() {
  return asset_dir_storage();
}

void ResourcesController::set_asset_dir(std::string dir) {
  asset_dir_storage() = std::move(dir);
}

void ResourcesController::read_levels_ahead() {
  fs::path folder = level_folder();
  std::future<LevelFolder> reading = std::async(
      std::launch::async,
      [folder, pack = level_pack_file(folder)] { return read_level_folder(folder, pack); });
  ReadAhead& slot = read_ahead();
  const std::lock_guard lock(slot.mutex);
  slot.folder = std::move(folder);
  slot.reading = std::move(reading);
}

void ResourcesController::set_level_cache_dir(std::filesystem::path dir) {
  level_cache_dir_storage() = std::move(dir);
}

void ResourcesController::drop_levels_ahead() {
  std::future<LevelFolder> reading;
  {
    ReadAhead& slot = read_ahead();
    const std::lock_guard lock(slot.mutex);
    reading = std::move(slot.reading);
    slot.folder.clear();
  }
  if (reading.valid()) reading.wait();
}

void ResourcesController::on_create() {
  instance = this;
  ground_mesh.clear();
  for (const engine::MeshPtr& mesh : all_ground_mesh) {
    if (mesh) add_unique(ground_mesh, mesh->name, mesh, "ground mesh");
  }
  child_prefab.clear();
  for (const engine::Handle<engine::GameObject>& prefab : all_child_prefab) {
    if (prefab) add_unique(child_prefab, prefab->name(), prefab, "template");
  }
  load_levels();
  load_skins();
}

void ResourcesController::on_destroy() {
  if (instance == this) instance = nullptr;
}

void ResourcesController::load_levels() {
  map_list.clear();
  LevelFolder read = take_level_folder(level_folder());
  for (const std::string& note : read.pack_notes) engine::log("asset registry: " + note);
  if (!read.error.empty()) {
    engine::log_error("asset registry: " + read.error);
    return;
  }
  refused_levels_ = 0;
  for (LevelFile& entry : read.files) {
    if (!entry.level) {
      engine::log_error("asset registry: " + entry.error +
                        "; the level is skipped and the lowest valid level stands in for it");
      if (level_number(entry.file.stem().string())) ++refused_levels_;
      continue;
    }
    add_unique(map_list, entry.file.stem().string(), std::move(*entry.level), "level");
  }
  // Levels are played by number, Level0 up to the count: name a gap now rather than at the
  // moment a player reaches it.
  for (int n = 0; n < level_count(); ++n) {
    if (map_list.find("Level" + std::to_string(n)) == map_list.end()) {
      engine::log_error("asset registry: " + std::to_string(level_count()) +
                        " levels loaded but Level" + std::to_string(n) + " is missing");
    }
  }
  engine::log("asset registry: " + std::to_string(level_count()) + " levels loaded" +
              (read.from_pack > 0 ? ", " + std::to_string(read.from_pack) + " from the level pack"
                                  : std::string()));
}

void ResourcesController::load_skins() {
  player_skin = {};
  std::string text = player_skin_cfg;
  if (text.empty()) {
    const fs::path file = fs::path(asset_dir()) / m_path / "Cfg" / "skin.json";
    std::string error;
    if (!read_text_file(file, text, &error)) {
      engine::log_error("asset registry: cannot read the skin table " + error);
      // An empty list is passed on even on failure, to match the table that was emptied at the
      // start.
      set_skin_list({});
      return;
    }
  }
  std::string error;
  std::optional<::pondrix::player_skin> parsed = parse_player_skin(text, &error);
  if (!parsed) {
    engine::log_error("asset registry: the skin table is not usable: " + error);
  } else {
    player_skin = std::move(*parsed);
  }
  set_skin_list(player_skin.skin_data);
}

const std::pair<const std::string, PackedLevel>* ResourcesController::find_level(int index) const {
  if (index == kCurrent) {
    if (level_count() == 0) {
      engine::log_error("asset registry: no level is loaded");
      return nullptr;
    }
    // A refused level keeps its place in the order, so the levels after it stay where they are.
    const int count = level_count() + refused_levels_;
    const int wrapped = ((player_level() % count) + count) % count;
    const std::string name = "Level" + std::to_string(wrapped);
    if (const auto it = map_list.find(name); it != map_list.end()) return &*it;
    // The lowest-numbered record stands in, so that a broken asset never leaves the player
    // without a board.
    const std::pair<const std::string, PackedLevel>* fallback = nullptr;
    int lowest = std::numeric_limits<int>::max();
    for (const auto& entry : map_list) {
      if (const std::optional<int> n = level_number(entry.first); n && *n < lowest) {
        lowest = *n;
        fallback = &entry;
      }
    }
    if (!fallback) fallback = &*map_list.begin();
    engine::log_error("asset registry: " + name + " is missing; another level is built instead");
    return fallback;
  }
  const std::string name = "Level" + std::to_string(index);
  if (const auto it = map_list.find(name); it != map_list.end()) return &*it;
  engine::log_error("asset registry: there is no level " + name);
  return nullptr;
}

std::optional<LevelMessage> ResourcesController::get_map_message(int index,
                                                                 std::string* name) const {
  const std::pair<const std::string, PackedLevel>* entry = find_level(index);
  if (!entry) return std::nullopt;
  if (name) *name = entry->first;
  return entry->second.unpack();
}

engine::GameObject* ResourcesController::template_named(std::string_view name) const {
  const auto it = child_prefab.find(name);
  if (it == child_prefab.end() || !it->second) {
    engine::log_error("asset registry: no template named '" + std::string(name) + "'");
    return nullptr;
  }
  return it->second.get();
}

engine::GameObject* ResourcesController::craete_child_by_name(std::string_view name) {
  engine::GameObject* prefab = template_named(name);
  if (!prefab) return nullptr;
  if (GameObjectPool::Instance()) return GameObjectPool::CreateObject(*prefab);
  return &scene().instantiate(*prefab);
}

engine::GameObject* ResourcesController::craete_child_by_name(std::string_view name,
                                                              engine::GameObject& parent) {
  engine::GameObject* prefab = template_named(name);
  if (!prefab) return nullptr;
  if (GameObjectPool::Instance()) return GameObjectPool::CreateObject(*prefab, parent);
  return &scene().instantiate(*prefab, &parent);
}

engine::GameObject* ResourcesController::get_effect(int index) {
  // The negative test comes first, so that the casts only see values that size_t can hold.
  if (index < 0 || static_cast<std::size_t>(index) >= effects.size() ||
      !effects[static_cast<std::size_t>(index)]) {
    engine::log_error("asset registry: no effect " + std::to_string(index));
    return nullptr;
  }
  engine::GameObject& prefab = *effects[static_cast<std::size_t>(index)];
  if (GameObjectPool::Instance()) return GameObjectPool::CreateObject(prefab);
  return &scene().instantiate(prefab);
}

engine::MeshPtr ResourcesController::get_ground_mesh(std::string_view name) const {
  const auto it = ground_mesh.find(name);
  return it == ground_mesh.end() ? nullptr : it->second;
}

engine::MeshPtr ResourcesController::get_ground_mesh(const AroundArray& four_axis) const {
  if (const std::optional<GroundTile> tile = ground_tile(four_axis))
    return get_ground_mesh(tile->mesh);
  return get_ground_mesh(neighbour_key(four_axis));
}

const skin_data* ResourcesController::get_player_skin_message(int index) const {
  const std::vector<skin_data>& skins = player_skin.skin_data;
  if (index < 0 || static_cast<std::size_t>(index) >= skins.size()) return nullptr;
  // Points into the table's vector, so it holds only until load_skins fills the table anew.
  return &skins[static_cast<std::size_t>(index)];
}

engine::Sprite ResourcesController::get_player_texture(int index) const {
  // kCurrent has to be replaced before the range check, where the largest int would simply be out
  // of range.
  const skin_data* skin = get_player_skin_message(index == kCurrent ? used_skin() : index);
  return skin ? get_player_texture(skin->use_texture) : nullptr;
}

engine::Sprite ResourcesController::get_player_texture(std::string_view name) const {
  for (const engine::Sprite& sprite : player_head) {
    if (sprite && sprite->name == name) return sprite;
  }
  return nullptr;
}

engine::MaterialPtr ResourcesController::get_player_material(int index) const {
  if (index == kCurrent) index = used_skin();
  // Materials are a list of their own, checked against its own size: a skin may be in the table
  // and have no material here.
  if (index < 0 || static_cast<std::size_t>(index) >= player_materials.size()) return nullptr;
  return player_materials[static_cast<std::size_t>(index)];
}

}  // namespace pondrix
