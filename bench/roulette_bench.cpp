// A frame with the prize wheel spinning (its physics-step turn of a wheel of 8 marks, 8 wedges
// and 8 prize labels, drawn by the model) against the same scene's idle frame with the wheel
// hidden (argument 0). Headless: the model's cost, no drawing. The spin is kept going, so
// every timed frame turns the wheel.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rewards/plan_manager.h"
#include "rewards/roulette.h"

namespace {

engine::GameObject& wheel_element(engine::GameObject& parent, const std::string& name) {
  engine::GameObject& e = parent.create_child(name);
  e.add_component<engine::RectTransform>().size_delta = {100, 100};
  e.add_component<engine::Image>();
  return e;
}

void BM_RouletteFrame(benchmark::State& state) {
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scoped(store);
  engine::Scene scene;
  auto& plan = scene.create_object("PlanManager").add_component<pondrix::PlanManager>();
  plan._RewardData = {50, 100, 13, 200, 80, 16, 300, 500};
  engine::GameObject& canvas = scene.create_object("Canvas");
  canvas.add_component<engine::Canvas>();
  canvas.add_component<engine::RectTransform>().stretch();
  wheel_element(canvas, "Cash").add_component<engine::Text>().text = "1250";
  engine::GameObject& root = wheel_element(canvas, "Roulette");
  auto& wheel = root.add_component<pondrix::Roulette>();
  engine::GameObject& pan = wheel_element(root, "_PanBg");
  for (int i = 0; i < 8; ++i) wheel_element(pan, "Mark" + std::to_string(i));
  for (int i = 0; i < 8; ++i) wheel_element(pan, "Wedge" + std::to_string(i));
  for (int i = 0; i < 8; ++i) {
    wheel_element(pan, "Prize" + std::to_string(i)).add_component<engine::Text>().text = "500";
  }
  wheel._PanBg = pan;
  wheel._ButtonLuck = wheel_element(root, "_ButtonLuck").add_component<engine::Button>();
  wheel._ButtonVideo = wheel_element(root, "_ButtonVideo").add_component<engine::Button>();
  wheel._ButtonClose = wheel_element(root, "_ButtonClose").add_component<engine::Button>();
  wheel._ButtonTomorrow = wheel_element(root, "_ButtonTomorrow").add_component<engine::Button>();
  plan._Roulette = engine::Handle<pondrix::RoulettePanel>(wheel);
  scene.load();
  const bool spinning = state.range(0) != 0;
  if (spinning) {
    wheel.Show([](int, engine::GameObject*) {}, [] {});
    wheel._ButtonLuck->press();
  }
  for (auto _ : state) {
    if (spinning && wheel.RotateSpeed < 100) wheel.RotateSpeed = pondrix::Roulette::kStartSpeed;
    scene.run_frame(1.0 / 60);
  }
  if (spinning && !wheel.IsStar) state.SkipWithError("the wheel stopped");
}
BENCHMARK(BM_RouletteFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
