// Ray casts and contact passes over a board of the size the game builds: 20 x 20 cells with 250
// of them occupied (ground cells on layer 11, slideway tiles on layer 12), plus the piece.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using namespace engine;

constexpr LayerMask kBoard = layer_bit(11) | layer_bit(12);

struct Board {
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
  std::vector<Vec3> ground;  // cell positions of the ground cells
  GameObject* piece = nullptr;

  explicit Board(int occupied = 250) {
    GameObject& root = scene->create_object("Board");
    std::mt19937 rng(11);
    std::vector<int> cells(400);
    for (int i = 0; i < 400; ++i) cells[i] = i;
    std::shuffle(cells.begin(), cells.end(), rng);
    for (int i = 0; i < occupied; ++i) {
      const bool tile = i % 2 == 0;
      GameObject& o = root.create_child(tile ? "MapItemSlideway(Clone)" : "GroundTrigger(Clone)");
      o.set_layer(tile ? 12 : 11);
      const Vec3 at{float(cells[i] % 20), 0, float(cells[i] / 20)};
      o.transform().set_position(at);
      auto& box = o.add_component<BoxCollider>();
      box.center = {0, 0.5f, 0};
      box.is_trigger = tile;
      if (!tile) ground.push_back(at);
    }
    piece = &scene->create_object("Player");
    piece->set_layer(8);
    auto& sphere = piece->add_component<SphereCollider>();
    sphere.center = {0, 0.5f, 0};
    sphere.radius = 0.3f;
    piece->add_component<Rigidbody>();
    scene->load();
  }

  PhysicsWorld& world() { return scene->service<PhysicsWorld>(); }
};

const Vec3 kAxes[8] = {{0, 0, 1},  {1, 0, 1},   {1, 0, 0},  {1, 0, -1},
                       {0, 0, -1}, {-1, 0, -1}, {-1, 0, 0}, {-1, 0, 1}};

// One ray from the middle of a ground cell, as the auto-tiling casts them.
void BM_RaycastFirstHit(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    const Vec3 origin = board.ground[i % board.ground.size()] + Vec3(0, 0.5f, 0);
    auto hit = board.world().raycast({origin, kAxes[i % 8]}, 100, kBoard, Triggers::include);
    benchmark::DoNotOptimize(hit);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastFirstHit)->Arg(50)->Arg(250)->Arg(400);

// The whole tiling pass of a board: eight rays per ground cell.
void BM_GroundTilingPass(benchmark::State& state) {
  Board board;
  for (auto _ : state) {
    for (const Vec3& cell : board.ground) {
      for (const Vec3& axis : kAxes) {
        auto hit =
            board.world().raycast({cell + Vec3(0, 0.5f, 0), axis}, 100, kBoard, Triggers::include);
        benchmark::DoNotOptimize(hit);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(board.ground.size()) * 8);
}
BENCHMARK(BM_GroundTilingPass);

// The same pass inside a batch, as the board builder runs it.
void BM_GroundTilingPassBatched(benchmark::State& state) {
  Board board;
  for (auto _ : state) {
    const PhysicsWorld::Batch batch(board.world());
    for (const Vec3& cell : board.ground) {
      for (const Vec3& axis : kAxes) {
        auto hit =
            board.world().raycast({cell + Vec3(0, 0.5f, 0), axis}, 100, kBoard, Triggers::include);
        benchmark::DoNotOptimize(hit);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(board.ground.size()) * 8);
}
BENCHMARK(BM_GroundTilingPassBatched);

// A ray after the piece moved: the moved collider's shape is rebuilt, the others only checked.
void BM_RaycastAfterPieceMoved(benchmark::State& state) {
  Board board;
  float x = 0;
  for (auto _ : state) {
    x = x > 19 ? 0 : x + 0.37f;
    board.piece->transform().set_position({x, 0, 7});
    auto hit =
        board.world().raycast({{x, 0.5f, 7}, {0, 0, 1}}, 100, layer_bit(11), Triggers::ignore);
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastAfterPieceMoved);

void BM_RaycastAll(benchmark::State& state) {
  Board board;
  std::size_t i = 0;
  for (auto _ : state) {
    const Vec3 origin = board.ground[i % board.ground.size()] + Vec3(0, 0.5f, 0);
    auto hits = board.world().raycast_all({origin, kAxes[i % 8]}, 100, kBoard, Triggers::include);
    benchmark::DoNotOptimize(hits);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastAll);

// One contact pass with the piece sliding: the sweep against the board and the callbacks.
void BM_ContactPass(benchmark::State& state) {
  Board board;
  float x = 0;
  for (auto _ : state) {
    x = x > 19 ? 0 : x + 0.4f;
    board.piece->transform().set_position({x, 0, 7});
    board.world().after_physics_step();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ContactPass);

}  // namespace
