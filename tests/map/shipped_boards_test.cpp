#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backends/null/null_backend.h"
#include "engine/core/frame_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "engine/render/mesh_filter.h"
#include "framework/game_object_pool.h"
#include "framework/zorvane.h"
#include "map/board_grid.h"
#include "map/board_scene.h"
#include "map/ground_item.h"
#include "map/map_controller.h"
#include "map/piece_link.h"
#include "map/resources_controller.h"
#include "play/game_controller.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

// Counts the error lines written while it lives.
class ErrorCount {
 public:
  ErrorCount()
      : id_(engine::Log::add_sink([this](engine::LogLevel level, std::string_view) {
          if (level == engine::LogLevel::error) ++count;
        })) {}
  ~ErrorCount() { engine::Log::remove_sink(id_); }
  ErrorCount(const ErrorCount&) = delete;
  ErrorCount& operator=(const ErrorCount&) = delete;
  int count = 0;

 private:
  // Declared after count, so count is already zero when the sink that increments it is registered.
  int id_;
};

// The shipped assets, composed as the game composes its scene.
class ShippedBoards : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    engine::GameObject& pool_object = scene->create_object("Pool");
    auto& pool = pool_object.add_component<GameObjectPool>();
    pool.root = pool_object;
    hub = &scene->create_object("Zorvane").add_component<Zorvane>();
    hub->pool = pool;
    flow = &scene->create_object("GameController").add_component<GameController>();
    const BoardScene board = add_board_to_scene(*scene);
    resources = board.resources;
    map = board.map;
  }
  void TearDown() override {
    SceneFixture::TearDown();
    piece_link::set_stand_in({});
  }

  ErrorCount errors;
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scope{store};
  Zorvane* hub = nullptr;
  GameController* flow = nullptr;
  ResourcesController* resources = nullptr;
  MapController* map = nullptr;
};

// What `pondrix --headless --frames 200` runs: the first frame builds the player's board, a few
// physics steps later it is tiled, and both show in the log.
TEST_F(ShippedBoards, AHeadlessRunBuildsThePlayersBoardAndTilesIt) {
  store.set_string("PondrixZorvane.Framework.Tools.PlayerData", R"({"level":17})");
  engine::NullBackend backend;
  engine::FrameLoopOptions options;
  options.max_frames = 200;
  EXPECT_EQ(engine::run_frame_loop(*scene, backend, options), 200);
  EXPECT_EQ(resources->level_count(), 195);
  // The comma ends the number: without it Level170 to Level179 would match as well.
  EXPECT_TRUE(log.contains("board built: Level17, "));
  EXPECT_TRUE(log.contains("board tiled: "));
  EXPECT_EQ(errors.count, 0);
  EXPECT_EQ(map->game_object().child_count(), 1u);
}

// Every shipped board builds whole and reports its tiles, every auto-tiled cell's rays build the
// key the board model foresees from the record, and every cell that sees a tile gets a mesh.
TEST_F(ShippedBoards, EveryLevelBuildsWholeAndItsRaysSeeWhatTheRecordHolds) {
  std::vector<engine::Handle<engine::GameObject>> starts;
  piece_link::set_stand_in({[&](engine::GameObject& s) { starts.emplace_back(s); }, [] {},
                            [] { return engine::Vec4{1}; }});
  scene->load();
  frames(1);
  for (int n = 0; n < resources->level_count(); ++n) {
    SCOPED_TRACE("Level" + std::to_string(n));
    const std::optional<LevelMessage> record = resources->get_map_message(n);
    ASSERT_TRUE(record);
    std::string error;
    const std::optional<BoardGrid> grid = BoardGrid::build(*record, &error);
    ASSERT_TRUE(grid) << error;
    const int tiles_in_record = static_cast<int>(grid->tiles().size());
    starts.clear();
    map->create_map(n);
    frames(3, 0.021);
    EXPECT_EQ(flow->total_count(), tiles_in_record);
    ASSERT_EQ(starts.size(), 1u);
    engine::GameObject& board = *map->current_board();
    ASSERT_EQ(board.child_count(), record->message.size());
    int tiled = 0;
    for (std::size_t i = 0; i < board.child_count(); ++i) {
      const engine::GameObject& item = *board.child(i);
      const auto* cell = item.get_component<GroundItem>();
      if (!cell || !cell->four_axis_detection) continue;
      ++tiled;
      const engine::Vec3 p = item.transform().position();
      const Cell at{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))};
      const std::optional<std::string> foreseen = grid->neighbour_key(at);
      ASSERT_TRUE(foreseen) << "at " << at.x << ", " << at.z;
      ASSERT_EQ(cell->_str, *foreseen) << "at " << at.x << ", " << at.z;
      if (cell->_str.find('1') != std::string::npos) {
        EXPECT_NE(item.get_component<engine::MeshFilter>()->mesh, nullptr)
            << "a hole in the walls at " << at.x << ", " << at.z << ", key " << cell->_str;
      }
    }
    EXPECT_EQ(tiled, static_cast<int>(grid->auto_tiled().size()));
  }
  EXPECT_EQ(errors.count, 0);
}

}  // namespace
}  // namespace pondrix
