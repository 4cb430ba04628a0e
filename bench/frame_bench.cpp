// One frame of a scene with 10,000 objects, each with one updating component.
#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace {

class Spinner : public engine::Component {
 protected:
  void on_update() override {
    angle_ += time().delta_time * 90.0f;
    if (angle_ > 360.0f) angle_ -= 360.0f;
  }

 private:
  float angle_ = 0;
};

void BM_Frame(benchmark::State& state) {
  engine::Scene scene;
  const int count = static_cast<int>(state.range(0));
  engine::GameObject& root = scene.create_object("Root");
  for (int i = 0; i < count; ++i) root.create_child("Cell").add_component<Spinner>();
  scene.load();
  scene.run_frame(1.0 / 60.0);
  // Time per iteration is the time of one frame (with its one physics step).
  for (auto _ : state) scene.run_frame(1.0 / 60.0);
}
BENCHMARK(BM_Frame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
