// The board's costs: building the largest shipped board, from Game_Event Create_Map to the end of
// the ground cells' auto-tiling two physics steps later; and the asset registry's start-up
// (templates, every level record, the skin table).
//
// The board destroys its copies rather than giving them back to the object pool, which must
// then take those slots back instead of growing and searching ever more of them; a build should
// cost the same however many boards came before it. It is measured right after start-up and
// again after 200 earlier builds, over a fixed number of builds each.
//
// "Right after start-up" is the soonest a player can ask for another board: the game screen's
// restart button, on screen some 1.3 s after start even when start is tapped on the first frame
// (80 frames at 60 a second, 40 at 30). Before it the first board stands on the main screen,
// and the world here runs kMainScreenFrames of it, fewer than any player gets.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_store.h"
#include "framework/event_controller.h"
#include "framework/game_object_pool.h"
#include "framework/zorvane.h"
#include "map/board_scene.h"
#include "map/map_controller.h"
#include "map/resources_controller.h"
#include "play/game_controller.h"

namespace {

using namespace pondrix;

// One physics step per frame, so that two frames after the build the pass has run.
constexpr double kFrame = 0.021;
// Frames of the main screen after the first board's build: 0.63 s at kFrame.
constexpr int kMainScreenFrames = 30;

struct BoardWorld {
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scope{store};
  engine::Scene scene;
  ResourcesController* resources = nullptr;
  MapController* map = nullptr;

  BoardWorld() {
    engine::GameObject& pool_object = scene.create_object("Pool");
    auto& pool = pool_object.add_component<GameObjectPool>();
    pool.root = pool_object;
    auto& hub = scene.create_object("Zorvane").add_component<Zorvane>();
    hub.pool = pool;
    scene.create_object("GameController").add_component<GameController>();
    const BoardScene board = add_board_to_scene(scene);
    resources = board.resources;
    map = board.map;
    scene.load();
    // The player stands on the largest board.
    int largest = 0;
    std::size_t items = 0;
    for (int n = 0; n < resources->level_count(); ++n) {
      if (const std::optional<LevelMessage> level = resources->get_map_message(n);
          level && level->message.size() > items) {
        items = level->message.size();
        largest = n;
      }
    }
    hub.player_data.level = largest;
    level_items = static_cast<int>(items);
    scene.run_frame(kFrame);  // the first board, and the flow's start
    for (int i = 0; i < kMainScreenFrames; ++i) scene.run_frame(kFrame);
  }
  int level_items = 0;
};

// Silences the per-tile and per-build log lines while measuring.
struct QuietLog {
  QuietLog() : id(engine::Log::add_sink([](engine::LogLevel, std::string_view) {})) {}
  ~QuietLog() { engine::Log::remove_sink(id); }
  int id;
};

// Not inlined, so that a profiler can collect exactly one build.
[[gnu::noinline]] void build(BoardWorld& world) {
  EventController::SendMessage(Game_Event::Create_Map);
  world.scene.run_frame(kFrame);
  world.scene.run_frame(kFrame);
}

void BM_BuildAndTileLargestBoard(benchmark::State& state) {
  QuietLog quiet;
  BoardWorld world;
  if (world.level_items == 0) {
    // Run from a folder where the assets are not found, it would time empty boards.
    state.SkipWithError("no level with items: the shipped levels were not found");
    return;
  }
  for (std::int64_t i = 0; i < state.range(0); ++i) build(world);
  // Each build: Create_Map, a first physics step (the old board goes at that frame's end), then
  // the second physics step with the auto-tiling pass.
  for (auto _ : state) build(world);
  state.counters["items"] = world.level_items;
  EventController::Clear();
}
BENCHMARK(BM_BuildAndTileLargestBoard)
    ->ArgName("earlier_builds")
    ->Arg(0)
    ->Arg(200)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// With a cache folder (argument 1), every level comes from the level pack that the first start
// made there, as at a player's later starts.
void BM_RegistryStartUp(benchmark::State& state) {
  QuietLog quiet;
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scope{store};
  std::filesystem::path cache;
  if (state.range(0) == 1) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pondrix-pack-XXXXXX").string();
    cache = mkdtemp(pattern.data());
  }
  ResourcesController::set_level_cache_dir(cache);
  const auto start = [] {
    engine::Scene scene;
    add_board_to_scene(scene);
    scene.load();
    benchmark::DoNotOptimize(ResourcesController::Instance()->level_count());
  };
  start();  // the first start, which makes the pack
  for (auto _ : state) start();
  ResourcesController::set_level_cache_dir({});
  if (!cache.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(cache, ec);
  }
}
BENCHMARK(BM_RegistryStartUp)->ArgName("pack")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
