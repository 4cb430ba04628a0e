// A frame with the prize wheel spinning (its physics-step turn, the wheel's marks, wedges and
// prize labels laid out again) in the game's own scene, with the whole interface loaded, against
// that scene's idle main-screen frame with the wheel hidden (argument 0). Headless: the model's
// cost, no drawing. The spin is kept going, so every timed frame turns the wheel.
#include <benchmark/benchmark.h>

#include "bench/main_screen_scene.h"
#include "rewards/ad_controller.h"
#include "rewards/plan_manager.h"
#include "rewards/roulette.h"

namespace {

using pondrix_bench::MainScreenScene;

void BM_RouletteFrame(benchmark::State& state) {
  MainScreenScene game;
  game.settle();
  const bool spinning = state.range(0) != 0;
  auto* wheel = dynamic_cast<pondrix::Roulette*>(pondrix::PlanManager::Instance()->_Roulette.get());
  if (!wheel) {
    state.SkipWithError("the scene has no wheel");
    return;
  }
  if (spinning) {
    pondrix::ADController::show_turntable(false, {}, true);
    game.frames(60);  // past the panel's entry
    if (!wheel->_ButtonLuck->press()) state.SkipWithError("the free spin did not start");
  }
  for (auto _ : state) {
    if (spinning && wheel->RotateSpeed < 100) wheel->RotateSpeed = pondrix::Roulette::kStartSpeed;
    game.frames(1);
  }
  if (spinning && !wheel->IsStar) state.SkipWithError("the wheel stopped");
  if (!spinning && game.shown("Roulette")) state.SkipWithError("the wheel is open");
  state.SetLabel(spinning ? "the wheel spinning over the main screen" : "idle main screen");
}
BENCHMARK(BM_RouletteFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
