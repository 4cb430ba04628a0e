#pragma once

// A scene to play in: build_play_scene with the game's board templates, levels from a scratch
// asset folder, a scratch settings store and a scripted native bridge.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/settings_store.h"
#include "framework/zorvane.h"
#include "map/level_message.h"
#include "map/map_controller.h"
#include "map/resources_controller.h"
#include "map/slideway_item.h"
#include "play/game_controller.h"
#include "play/play_scene.h"
#include "play/player_controller.h"
#include "rewards/ad_controller.h"
#include "rewards/tolvani_ads_manager.h"
#include "tests/map/board_picture.h"
#include "tests/support/scene_fixture.h"
#include "ui/layer_group.h"

namespace pondrix::testing_support {

// The level colour of the test boards.
inline constexpr engine::Vec4 kLevelColor{0.2f, 0.6f, 0.4f, 1};

// A scratch asset folder holding the given level records as Level0, Level1, ...
class ScratchAssets {
 public:
  explicit ScratchAssets(const std::vector<LevelMessage>& levels) {
    static std::atomic<int> serial{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("pondrix-play-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    const std::filesystem::path folder = dir_ / "Pondrix" / "Cfg" / "Level";
    std::filesystem::create_directories(folder);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      std::ofstream(folder / ("Level" + std::to_string(i) + ".json"))
          << level_message_text(levels[i]);
    }
    previous_ = ResourcesController::asset_dir();
    ResourcesController::set_asset_dir(dir_.string());
  }
  ScratchAssets(const ScratchAssets&) = delete;
  ScratchAssets& operator=(const ScratchAssets&) = delete;
  ~ScratchAssets() {
    ResourcesController::set_asset_dir(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
  std::string previous_;
};

// A cross of tiles around the start S at (3, 3): two tiles up, down, left and right.
inline const std::vector<std::string> kCross = {
    "#######",  // z = 6
    "###o###",  // z = 5
    "###o###",  //
    "#ooSoo#",  // z = 3
    "###o###",  //
    "###o###",  // z = 1
    "#######",  // z = 0
};

inline LevelMessage test_level(const std::vector<std::string>& picture) {
  LevelMessage level = level_from_picture(picture);
  level.root.scale = {1, 1, 1};
  level.root.rotation = {1, 0, 0, 0};
  level.camera_size = 40;
  level.player_color = kLevelColor;
  return level;
}

// Plays on a scene built by build_play_scene; the levels come from `levels()`.
class PlayFixture : public SceneFixture {
 protected:
  // The levels of a scratch asset folder; level 0 is the one played unless a test says. None:
  // the shipped levels.
  virtual std::vector<LevelMessage> levels() const { return {}; }

  void SetUp() override {
    EventController::Clear();
    TolvaniAdsManager::reset_for_tests();
    ADController::reset_for_tests();
    if (const std::vector<LevelMessage> own = levels(); !own.empty()) {
      assets = std::make_unique<ScratchAssets>(own);
    }
    PlaySceneOptions options;
    options.joystick = joystick_type();
    parts = build_play_scene(*scene, options);
  }
  void TearDown() override {
    SceneFixture::TearDown();
    EventController::Clear();
    TolvaniAdsManager::reset_for_tests();
    assets.reset();
  }
  virtual RockerType joystick_type() const { return RockerType::Fixed; }

  // Loads the scene on level `level` and runs until the piece has landed on its start tile.
  void start(int level = 0) {
    scene->load();
    Zorvane::Instance()->player_data.level = level;
    run_game_seconds(0.75);
  }
  // Runs frames of `frame_seconds` until `seconds` of game time have passed (a frame counts at
  // most the engine's longest game step).
  void run_game_seconds(double seconds) {
    const double until = scene->time().time + seconds - 1e-9;
    while (scene->time().time < until) frames(1, frame_seconds);
  }
  // Enters play as the game screen does: the two states, then In_Game once its buttons are in.
  void enter_play() {
    EventController::SendMessage(Game_State::Enter_Game);
    EventController::SendMessage(Game_State::In_Game);
    run_game_seconds(0.5);
    parts.flow->m_state = Game_State::In_Game;
  }
  // Runs frames until the piece has stopped (at most `seconds`).
  void settle(double seconds = 5) {
    for (double t = 0; t < seconds && parts.piece->is_moving; t += frame_seconds) {
      frames(1, frame_seconds);
    }
  }
  [[nodiscard]] engine::Vec3 piece_position() const { return parts.piece->transform().position(); }
  [[nodiscard]] std::vector<SlidewayItem*> tiles() const {
    std::vector<SlidewayItem*> out;
    if (engine::GameObject* board = MapController::Instance()->current_board()) {
      board->get_components_in_children(out, true);
    }
    return out;
  }
  [[nodiscard]] int painted() const {
    int n = 0;
    for (const SlidewayItem* t : tiles()) n += t->is_active ? 1 : 0;
    return n;
  }
  [[nodiscard]] bool step_window_open() const { return parts.layers->layer("Step")->active_self(); }

  double frame_seconds = kFrame;
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore installed_store{store};
  engine::ScriptedNativeBridge* bridge = new engine::ScriptedNativeBridge;
  engine::ScopedNativeBridge installed_bridge{std::unique_ptr<engine::NativeBridge>(bridge)};
  std::unique_ptr<ScratchAssets> assets;
  PlayScene parts;
};

}  // namespace pondrix::testing_support
