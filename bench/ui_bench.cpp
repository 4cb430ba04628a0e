// What the game reads before its first frame: every designer file and every interface file
// (sprites and layouts, parsed and checked), and the building of the interface's trees.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/scene.h"
#include "map/asset_file.h"
#include "play/game_data.h"
#include "play/interface_paths.h"

namespace {

const std::filesystem::path kAssets = pondrix::default_asset_dir();

void BM_LoadInterfaceFiles(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    auto data = pondrix::load_game_data(kAssets, &error);
    if (!data) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_LoadInterfaceFiles)->Unit(benchmark::kMillisecond);

void BM_BuildInterface(benchmark::State& state) {
  std::string error;
  const auto data = pondrix::load_game_data(kAssets, &error);
  if (!data) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    engine::Scene scene;
    engine::GameObject& canvas = data->ui.layout(pondrix::ui_paths::kCanvasLayout)->build(scene);
    engine::GameObject& layers = *canvas.find(pondrix::ui_paths::kLayers);
    for (const auto& file : pondrix::ui_paths::kLayerFiles) {
      data->ui.layout(file.layout)->build(scene, &layers);
    }
    benchmark::DoNotOptimize(&canvas);
  }
}
BENCHMARK(BM_BuildInterface)->Unit(benchmark::kMillisecond);

}  // namespace
