// The object pool's cost per request at size: the first board of a level handed out from the
// game's pool, where every copy is new and every earlier one is still in use. A request must
// cost the same whatever the board's size, or a board of 90,000 items stalls the start.

#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "framework/game_object_pool.h"

namespace {

using engine::GameObject;
using pondrix::GameObjectPool;

// A loaded scene with the pool holding a few warm copies of one tile template.
struct PoolWorld {
  engine::Scene scene;
  GameObjectPool* pool = nullptr;
  GameObject* tile = nullptr;

  PoolWorld() {
    GameObject& root = scene.create_object("Pool");
    pool = &root.add_component<GameObjectPool>();
    pool->root = root;
    tile = &scene.create_template("MapItemSlide");
    pool->pool = {{*tile, 100}};
    scene.load();
    pool->Init();
  }
};

void BM_PoolHandsOutAFirstBoard(benchmark::State& state) {
  const auto items = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<PoolWorld>();
    GameObject& board = world->scene.create_object("Map");
    state.ResumeTiming();
    for (int i = 0; i < items; ++i) {
      GameObjectPool::CreateObject(*world->tile)->set_parent(&board);
    }
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_PoolHandsOutAFirstBoard)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(90000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
