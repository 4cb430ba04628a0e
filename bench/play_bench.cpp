// Play at full speed without a window: game seconds simulated per wall second while the piece
// slides over a large shipped level (tiles painting, their bursts and the piece's trail alive),
// and the cost of one move request (the blocker ray and the start of the slide's tween).
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/settings_store.h"
#include "framework/event_controller.h"
#include "framework/zorvane.h"
#include "map/board_grid.h"
#include "map/level_solver.h"
#include "map/resources_controller.h"
#include "play/game_controller.h"
#include "play/play_scene.h"
#include "play/player_controller.h"
#include "play/replay.h"

namespace {

using namespace pondrix;

constexpr double kFrame = 1.0 / 60.0;
// The shipped level with the most tiles.
constexpr int kLevel = 194;

// A play scene on level kLevel with the piece landed and play begun. The log is kept quiet: the
// tiles write their names as they are painted.
struct Playing {
  engine::LogCapture quiet;
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore installed{store};
  engine::ScopedNativeBridge bridge{std::make_unique<engine::ScriptedNativeBridge>()};
  engine::Scene scene;
  PlayScene parts;
  std::vector<Direction> solution;

  Playing() {
    EventController::Clear();
    parts = build_play_scene(scene, {});
    scene.load();
    Zorvane::Instance()->player_data.level = kLevel;
    frames(45);
    const std::optional<LevelMessage> record =
        ResourcesController::Instance()->get_map_message(kLevel);
    if (record) {
      if (const std::optional<BoardGrid> board = BoardGrid::build(*record)) {
        solution = solve_board(*board).moves;
      }
    }
    EventController::SendMessage(Game_State::Enter_Game);
    EventController::SendMessage(Game_State::In_Game);
    frames(30);
    parts.flow->m_state = Game_State::In_Game;
  }
  ~Playing() { EventController::Clear(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) scene.run_frame(kFrame);
  }
  // The board again from its start tile, with a fresh budget, as the restart button does.
  void restart() {
    parts.flow->m_state = Game_State::In_Game;
    EventController::SendMessage(Game_Event::Restart);
    frames(45);
  }
};

void BM_PlayLevel(benchmark::State& state) {
  Playing play;
  if (play.solution.empty()) {
    state.SkipWithError("no solution");
    return;
  }
  std::size_t next = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    // One frame; a new move as soon as the piece rests, the board again once it is won.
    PlayerController& piece = *play.parts.piece;
    if (!piece.is_moving) {
      if (next == play.solution.size()) {
        play.restart();
        frames += 45;
        next = 0;
      }
      drag_joystick(*play.parts.joystick, play.solution[next++]);
    }
    play.scene.run_frame(kFrame);
    ++frames;
  }
  state.counters["game_s_per_wall_s"] =
      benchmark::Counter(static_cast<double>(frames) * kFrame, benchmark::Counter::kIsRate);
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_PlayLevel)->Unit(benchmark::kMicrosecond);

void BM_MoveRequest(benchmark::State& state) {
  Playing play;
  PlayerController& piece = *play.parts.piece;
  // Find a direction with room from the start tile.
  float angle = 0;
  for (const float a : {0.0f, 180.0f, 90.0f, -90.0f}) {
    piece.step = 1000;
    piece.move_event(a);
    if (piece.is_moving) {
      angle = a;
      break;
    }
  }
  engine::kill_tweens(piece.game_object());
  piece.is_moving = false;
  int since_frame = 0;
  for (auto _ : state) {
    piece.move_event(angle);  // the ray, the step spent, the slide's tween started
    benchmark::DoNotOptimize(piece.is_moving);
    // Undo it without moving: the tween is dropped and the piece is free again.
    engine::kill_tweens(piece.game_object());
    piece.is_moving = false;
    piece.step = 1000;
    if (++since_frame == 1000) {
      // Killed tweens leave the service's list at its next update.
      state.PauseTiming();
      play.scene.run_frame(0);
      since_frame = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_MoveRequest)->Unit(benchmark::kNanosecond);

}  // namespace
