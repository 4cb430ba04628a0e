// Opening the skin store (all 17 tiles of the shipped skin table) against an idle main-screen
// frame of the same game scene, headless (the model's cost: hooks, the tiles' refresh, the
// grid's layout, no drawing):
//   BM_StoreFirstOpening  the scene's first frame, in which the store builds its grid (a tile per
//                         skin, each with its head) and hides, and then the frame that opens it;
//                         against the same two frames of the scene without a store;
//   BM_StoreOpening       a later opening: every tile refreshes as it is enabled, one frame;
//   BM_MainScreenFrame    the same scene's frame with nothing open.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/store_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/settings_store.h"
#include "framework/event_controller.h"
#include "play/play_scene.h"
#include "rewards/tolvani_ads_manager.h"
#include "ui/layer_group.h"
#include "ui/store_controller.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct StoreBenchQuiet {
  StoreBenchQuiet() {
    engine::Log::add_sink([](engine::LogLevel, std::string_view) {});
    engine::set_native_bridge(std::make_unique<engine::ScriptedNativeBridge>());
  }
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scoped{store};
};
StoreBenchQuiet& store_bench_quiet() {
  static StoreBenchQuiet q;
  return q;
}

// The game's play scene with the store composed, loaded; its first frame not yet run.
std::unique_ptr<engine::Scene> store_scene(bool with_store = true) {
  pondrix::EventController::Clear();
  pondrix::TolvaniAdsManager::reset_for_tests();
  auto scene = std::make_unique<engine::Scene>();
  pondrix::build_play_scene(*scene, {});
  if (with_store) pondrix::app::add_store(*scene, *scene->find("Canvas"));
  scene->load();
  return scene;
}

engine::GameObject& store_layer(const engine::Scene& scene) {
  return *scene.find("Canvas/Layers/Store");
}

// Arg 0: the same two frames of the scene without the store (the board's first build is in both).
void BM_StoreFirstOpening(benchmark::State& state) {
  store_bench_quiet();
  const bool with_store = state.range(0) == 1;
  std::size_t tiles = 17;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<engine::Scene> scene = store_scene(with_store);
    state.ResumeTiming();
    scene->run_frame(kFrame);
    pondrix::LayerGroup::Instance()->open_layer("Store");
    scene->run_frame(kFrame);
    state.PauseTiming();
    if (with_store) {
      tiles = scene->find("Canvas/Layers/Store/Card/Pages/Player/Viewport/Content")->child_count();
    }
    scene.reset();
    state.ResumeTiming();
  }
  if (tiles != 17) state.SkipWithError("the store did not build 17 tiles");
  state.SetLabel(with_store ? "17 tiles, built on the store's first frame"
                            : "the scene's first two frames, no store");
}
// A fixed count: every iteration builds and tears down a whole game scene outside the timing.
BENCHMARK(BM_StoreFirstOpening)->Arg(0)->Arg(1)->Iterations(100)->Unit(benchmark::kMicrosecond);

void BM_StoreOpening(benchmark::State& state) {
  store_bench_quiet();
  std::unique_ptr<engine::Scene> scene = store_scene();
  for (int i = 0; i < 10; ++i) scene->run_frame(kFrame);
  engine::GameObject& layer = store_layer(*scene);
  for (auto _ : state) {
    pondrix::LayerGroup::Instance()->open_layer("Store");
    scene->run_frame(kFrame);
    state.PauseTiming();
    layer.set_active(false);
    scene->run_frame(kFrame);
    state.ResumeTiming();
  }
  state.SetLabel("17 tiles refreshed");
}
BENCHMARK(BM_StoreOpening)->Unit(benchmark::kMicrosecond);

void BM_MainScreenFrame(benchmark::State& state) {
  store_bench_quiet();
  std::unique_ptr<engine::Scene> scene = store_scene();
  for (int i = 0; i < 10; ++i) scene->run_frame(kFrame);
  for (auto _ : state) scene->run_frame(kFrame);
  if (store_layer(*scene).active_self()) state.SkipWithError("the store is open");
  state.SetLabel("idle, the store built and hidden");
}
BENCHMARK(BM_MainScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
