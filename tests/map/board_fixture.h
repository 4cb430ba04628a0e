#pragma once

// A game scene cut down to the board: the hub with its pool and a memory store, the flow, the
// asset registry with the generated templates, the map controller, a main camera and a stand-in
// for the piece. Levels are written into a temporary asset folder per test.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/platform/settings_store.h"
#include "engine/render/camera.h"
#include "framework/game_object_pool.h"
#include "framework/zorvane.h"
#include "map/board_scene.h"
#include "map/board_templates.h"
#include "map/level_message.h"
#include "map/map_controller.h"
#include "map/piece_link.h"
#include "map/resources_controller.h"
#include "play/game_controller.h"
#include "tests/support/scene_fixture.h"

namespace pondrix::testing_support {

// A folder holding Pondrix/Cfg/Level and Pondrix/Cfg/skin.json, made the registry's asset folder
// for the life of the object.
class TempAssets {
 public:
  TempAssets() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pondrix-map-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(levels());
    previous_ = ResourcesController::asset_dir();
    ResourcesController::set_asset_dir(root_.string());
  }
  ~TempAssets() {
    ResourcesController::set_asset_dir(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  [[nodiscard]] std::filesystem::path levels() const { return root_ / "Pondrix" / "Cfg" / "Level"; }
  void write(const std::filesystem::path& path, const std::string& text) const {
    std::ofstream(path, std::ios::binary) << text;
  }
  void write_level(int n, const LevelMessage& level) const {
    write(levels() / ("Level" + std::to_string(n) + ".json"), level_message_text(level));
  }
  void write_skins(const std::string& text) const {
    write(root_ / "Pondrix" / "Cfg" / "skin.json", text);
  }

 private:
  std::filesystem::path root_;
  std::string previous_;
};

// A level record that a real asset would hold: unit root, a colour and a field of view.
inline LevelMessage playable(LevelMessage level, float camera_size = 30) {
  level.camera_size = camera_size;
  level.player_color = {0.9f, 0.4f, 0.3f, 1};
  level.root.item_name = "Map";
  level.root.rotation = glm::quat(1, 0, 0, 0);
  level.root.scale = glm::vec3(1);
  return level;
}

// What the board asked of the piece.
struct PieceCalls {
  std::vector<engine::Handle<engine::GameObject>> starts;
  int step_refills = 0;
  engine::Vec4 color{0.2f, 0.6f, 0.9f, 1};
};

class BoardFixture : public SceneFixture {
 protected:
  void SetUp() override {
    assets.write_skins(R"({"skin_data":[{"selling":0,"selling_type":0,"use_texture":"head_a"},)"
                       R"({"selling":300,"selling_type":1,"use_texture":"head_b"}]})");
    piece_link::set_stand_in(
        {[this](engine::GameObject& start) { piece.starts.emplace_back(start); },
         [this] { ++piece.step_refills; }, [this] { return piece.color; }});
  }
  void TearDown() override {
    SceneFixture::TearDown();
    piece_link::set_stand_in({});
    EventController::Clear();
  }

  // Composes the scene as the game does (hub, flow, board) and loads it; the first frame then
  // builds the player's level.
  void compose(int player_level = 0, bool with_piece = true) {
    if (!with_piece) piece_link::set_stand_in({});
    engine::GameObject& pool_object = scene->create_object("Pool");
    auto& pool = pool_object.add_component<GameObjectPool>();
    pool.root = pool_object;
    hub = &scene->create_object("Zorvane").add_component<Zorvane>();
    hub->pool = pool;
    engine::GameObject& camera = scene->create_object("Main Camera");
    camera.set_tag("MainCamera");
    this->camera = &camera.add_component<engine::Camera>();
    flow = &scene->create_object("GameController").add_component<GameController>();
    const BoardScene board = add_board_to_scene(*scene);
    resources = board.resources;
    map = board.map;
    scene->load();
    hub->player_data.level = player_level;
  }

  // Items of the board built last.
  [[nodiscard]] engine::GameObject& board() const {
    engine::GameObject* b = map->current_board();
    EXPECT_NE(b, nullptr);
    return *b;
  }
  [[nodiscard]] engine::GameObject* item_at(int x, int z) const {
    engine::GameObject& b = board();
    for (std::size_t i = 0; i < b.child_count(); ++i) {
      const engine::Vec3 p = b.child(i)->transform().position();
      if (std::abs(p.x - static_cast<float>(x)) < 1e-4f &&
          std::abs(p.z - static_cast<float>(z)) < 1e-4f) {
        return b.child(i);
      }
    }
    return nullptr;
  }

  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scope{store};
  TempAssets assets;
  PieceCalls piece;
  Zorvane* hub = nullptr;
  engine::Camera* camera = nullptr;
  GameController* flow = nullptr;
  ResourcesController* resources = nullptr;
  MapController* map = nullptr;
};

}  // namespace pondrix::testing_support
