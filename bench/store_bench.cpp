// Opening the skin store (all 17 tiles of the shipped skin table) in the game's own scene, with
// the whole interface loaded, against an idle frame of that scene's main screen; headless (the
// model's cost: hooks, the tiles' refresh, the grid's layout, no drawing):
//   BM_StoreFirstOpening  the scene's first frame, in which the store builds its grid (a tile per
//                         skin, each with its head) and hides, then the frame that opens it;
//                         argument 0: the same two frames with the store left out of the scene;
//   BM_StoreOpening       a later opening: every tile refreshes as it is enabled, one frame;
//   BM_MainScreenFrame    the same scene's frame on the idle main screen.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/main_screen_scene.h"
#include "ui/layer_group.h"
#include "ui/store_controller.h"

namespace {

using pondrix_bench::MainScreenScene;

constexpr const char* kStoreLayer = "Layers/Store";
constexpr const char* kStoreGrid = "Layers/Store/Card/Pages/Player/Viewport/Content";
constexpr std::size_t kShippedSkins = 17;

void open_store() {
  pondrix::LayerGroup::Instance()->open_layer("Store");
}

void BM_StoreFirstOpening(benchmark::State& state) {
  const bool with_store = state.range(0) == 1;
  std::size_t tiles = kShippedSkins;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<MainScreenScene>();
    if (!with_store) {
      // The layer as the game would have it without a store: no controller, hidden.
      engine::GameObject& layer = *game->canvas().find(kStoreLayer);
      layer.get_component<pondrix::StoreController>()->set_enabled(false);
      layer.set_active(false);
    }
    state.ResumeTiming();
    game->frames(1);
    if (with_store) open_store();
    game->frames(1);
    state.PauseTiming();
    if (with_store) tiles = game->canvas().find(kStoreGrid)->child_count();
    game.reset();
    state.ResumeTiming();
  }
  if (tiles != kShippedSkins) state.SkipWithError("the store did not build 17 tiles");
  state.SetLabel(with_store ? "17 tiles, built on the store's first frame"
                            : "the scene's first two frames, no store");
}
// A fixed count: every iteration builds and tears down the whole game scene outside the timing.
BENCHMARK(BM_StoreFirstOpening)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMicrosecond);

void BM_StoreOpening(benchmark::State& state) {
  MainScreenScene game;
  game.settle();
  engine::GameObject& layer = *game.canvas().find(kStoreLayer);
  for (auto _ : state) {
    open_store();
    game.frames(1);
    state.PauseTiming();
    layer.set_active(false);
    game.frames(1);
    state.ResumeTiming();
  }
  state.SetLabel("17 tiles refreshed");
}
BENCHMARK(BM_StoreOpening)->Unit(benchmark::kMicrosecond);

void BM_MainScreenFrame(benchmark::State& state) {
  MainScreenScene game;
  game.settle();
  for (auto _ : state) game.frames(1);
  if (game.shown(kStoreLayer)) state.SkipWithError("the store is open");
  for (auto panel : MainScreenScene::kSelfOpening) {
    if (game.shown(panel)) state.SkipWithError("a panel opened over the main screen");
  }
  state.SetLabel("idle main screen, the store built and hidden");
}
BENCHMARK(BM_MainScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
