// Cost of the tween and animator phases: one frame with N tweens (or animators) in flight, against
// the same frame with none. The per_tween counter is the frame time per active tween.
#include <benchmark/benchmark.h>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/anim/tween_service.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Long enough that no tween ends during a run.
constexpr double kForever = 1e9;

void per_item(benchmark::State& state, int count) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["per_item"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Objects under a parent, so that world moves pay for the parent walk as they do in the game.
engine::GameObject& board(engine::Scene& scene, int count) {
  engine::GameObject& root = scene.create_object("Board");
  root.transform().set_local_position({0.5f, 0, 0.5f});
  for (int i = 0; i < count; ++i) root.create_child("Cell");
  scene.load();
  return root;
}

void BM_FrameWithoutTweens(benchmark::State& state) {
  engine::Scene scene;
  board(scene, static_cast<int>(state.range(0)));
  (void)scene.service<engine::TweenService>();
  scene.run_frame(kFrame);
  for (auto _ : state) scene.run_frame(kFrame);
}
BENCHMARK(BM_FrameWithoutTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTweens(benchmark::State& state) {
  engine::Scene scene;
  const int count = static_cast<int>(state.range(0));
  engine::GameObject& root = board(scene, count);
  for (int i = 0; i < count; ++i) {
    engine::GameObject& cell = *root.child(static_cast<std::size_t>(i));
    switch (i % 3) {
      case 0:
        engine::tween_move(cell, {static_cast<float>(i), 0, 1}, kForever);
        break;
      case 1:
        engine::tween_local_move(cell, {0, 1, 0}, kForever).ease(engine::Ease::sine_out);
        break;
      default:
        engine::tween_local_move_axis(cell, engine::Axis::y, -3, kForever)
            .ease(engine::Ease::sine_in);
        break;
    }
  }
  scene.run_frame(kFrame);
  for (auto _ : state) scene.run_frame(kFrame);
  if (scene.service<engine::TweenService>().active_count() != static_cast<std::size_t>(count)) {
    state.SkipWithError("tweens ended during the run");
  }
  per_item(state, count);
}
BENCHMARK(BM_FrameWithTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Start and end of short tweens every frame: the cost of the churn, with a callback each.
void BM_TweenChurn(benchmark::State& state) {
  engine::Scene scene;
  const int count = static_cast<int>(state.range(0));
  engine::GameObject& root = board(scene, count);
  int completed = 0;
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      engine::tween_local_move(*root.child(static_cast<std::size_t>(i)), {1, 0, 0}, 0)
          .on_complete([&completed] { ++completed; });
    }
    scene.run_frame(kFrame);
  }
  benchmark::DoNotOptimize(completed);
  per_item(state, count);
}
BENCHMARK(BM_TweenChurn)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithAnimators(benchmark::State& state) {
  engine::Scene scene;
  const int count = static_cast<int>(state.range(0));
  engine::GameObject& root = scene.create_object("Board");
  engine::ClipTable table;
  engine::AnimationClip clip;
  clip.duration = 1;
  clip.loop = true;
  clip.add_track("", engine::AnimatedProperty::local_scale,
                 {{0, {1, 1, 1}}, {0.5f, {1.2f, 0.8f, 1.2f}}, {1, {1, 1, 1}}});
  clip.add_track("", engine::AnimatedProperty::local_position, {{0, {0, 0, 0}}, {1, {0, 1, 0}}});
  clip.add_event(0.5f, "half");
  table.emplace(1, clip);
  const auto shared = std::make_shared<const engine::ClipTable>(table);
  int events = 0;
  for (int i = 0; i < count; ++i) {
    auto& a = root.create_child("Cell").add_component<engine::Animator>();
    a.set_clips(shared);
    a.set_state(1);
    a.on_event("half", [&events] { ++events; });
  }
  scene.load();
  scene.run_frame(kFrame);
  for (auto _ : state) scene.run_frame(kFrame);
  benchmark::DoNotOptimize(events);
  per_item(state, count);
}
BENCHMARK(BM_FrameWithAnimators)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
