// The autoplay bot on the game's own headless scene: levels won per wall second, and game
// seconds simulated per wall second, while playing and while waiting for stamina (long frames);
// and headless frames per wall second while a level is played.
#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <memory>

#include "app/autoplay.h"
#include "app/game_scene.h"
#include "app/options.h"
#include "app/startup.h"
#include "engine/backends/null/null_backend.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/settings_store.h"
#include "framework/event_controller.h"
#include "framework/zorvane.h"
#include "map/resources_controller.h"
#include "play/game_controller.h"
#include "play/player_controller.h"
#include "rewards/ad_controller.h"
#include "rewards/tolvani_ads_manager.h"
#include "ui/layer_group.h"

namespace {

using pondrix::app::Autoplay;

// The bot needs what the executable loads before its first scene (designer values, the skin
// table); loaded once for the whole benchmark program.
bool autoplay_start_data() {
  static const bool loaded = [] {
    engine::Log::set_echo(false);  // the game logs every board it builds
    return pondrix::app::load_start_data(pondrix::ResourcesController::asset_dir(), std::cerr);
  }();
  return loaded;
}

// A fresh save and scene per run, as `pondrix --headless --autoplay N` makes them.
struct BotRun {
  explicit BotRun(engine::VideoAnswer answer)
      : bridge(std::make_unique<engine::DesktopNativeBridge>(answer)) {
    pondrix::EventController::Clear();
    pondrix::TolvaniAdsManager::reset_for_tests();
    pondrix::ADController::reset_for_tests();
    pondrix::app::build_game_scene(*scene, pondrix::app::Options{});
    scene->load();
  }
  ~BotRun() {
    scene.reset();
    pondrix::EventController::Clear();
  }
  // Frames until the bot is done or `max_frames` ran.
  void drive(Autoplay& bot, std::int64_t max_frames) {
    for (std::int64_t n = 0; n < max_frames && bot.before_frame(); ++n) {
      backend.poll(*scene);
      scene->run_frame(bot.frame_seconds());
    }
  }

  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scoped{store};
  engine::ScopedNativeBridge bridge;
  engine::NullBackend backend;
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
};

void BM_AutoplayLevels(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  double game_seconds = 0;
  int won = 0;
  if (!autoplay_start_data()) {
    state.SkipWithError("the game's start-up data did not load");
    return;
  }
  for (auto _ : state) {
    BotRun run(engine::VideoAnswer::succeed);
    Autoplay bot(*run.scene, levels, false);
    run.drive(bot, Autoplay::kFramesPerLevel * levels);
    if (!bot.succeeded()) state.SkipWithError(bot.failure().c_str());
    won += bot.report().won;
    game_seconds += run.scene->time().time;
  }
  state.counters["levels_per_s"] = benchmark::Counter(won, benchmark::Counter::kIsRate);
  state.counters["game_s_per_s"] = benchmark::Counter(game_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayLevels)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The wait for stamina on the main screen: the window closed, no point left, a countdown
// running; the bot waits on long frames until the next point comes.
void BM_AutoplayStaminaWait(benchmark::State& state) {
  if (!autoplay_start_data()) {
    state.SkipWithError("the game's start-up data did not load");
    return;
  }
  double game_seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BotRun run(engine::VideoAnswer::fail);
    pondrix::PlayerData& player = pondrix::Zorvane::Instance()->player_data;
    player.ph = 0;
    player.show_ph = true;
    pondrix::EventController::SendMessage(pondrix::UIEvent::Start_PH);
    pondrix::LayerGroup::Instance()->open_layer("PH", [] {});
    Autoplay bot(*run.scene, 1, false);
    const double from = run.scene->time().time;
    state.ResumeTiming();
    while (player.ph == 0 && run.scene->time().time - from < Autoplay::kStaminaWaitSeconds) {
      run.drive(bot, 1);
    }
    game_seconds += run.scene->time().time - from;
  }
  state.counters["game_s_per_s"] = benchmark::Counter(game_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayStaminaWait)->Unit(benchmark::kMillisecond)->UseRealTime();

// Not inlined, so that a profiler can collect the frames in play alone.
[[gnu::noinline]] void play_frame(BotRun& run, double seconds) {
  run.backend.poll(*run.scene);
  run.scene->run_frame(seconds);
}

bool in_play() {
  const pondrix::GameController* flow = pondrix::GameController::Instance();
  return flow && flow->m_state == pondrix::Game_State::In_Game;
}

// Frames per wall second while a level is played, the way `pondrix --headless --autoplay N`
// runs it: the whole interface loaded, the null backend, the bot swiping the piece across the
// board. Only the frames in play are timed (not the main screen, the result screen and the
// panels between levels); the figure is their count over their time.
void BM_HeadlessFramesInPlay(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  BotRun run(engine::VideoAnswer::succeed);
  Autoplay bot(*run.scene, 1'000'000, false);
  std::int64_t played = 0;
  std::int64_t moving = 0;
  Clock::duration spent{};
  for (auto _ : state) {
    // One iteration: frames until a fixed number of them were in play.
    constexpr int kFramesInPlay = 1000;
    Clock::duration iteration{};
    for (int counted = 0; counted < kFramesInPlay;) {
      if (!bot.before_frame()) {
        state.SkipWithError(bot.failure().c_str());
        return;
      }
      if (!in_play()) {
        play_frame(run, bot.frame_seconds());
        continue;
      }
      const Clock::time_point from = Clock::now();
      play_frame(run, bot.frame_seconds());
      iteration += Clock::now() - from;
      ++counted;
      const pondrix::PlayerController* piece = pondrix::PlayerController::Instance();
      if (piece && piece->is_moving) ++moving;
    }
    state.SetIterationTime(std::chrono::duration<double>(iteration).count());
    spent += iteration;
    played += kFramesInPlay;
  }
  const double seconds = std::chrono::duration<double>(spent).count();
  state.counters["frames_per_s"] = seconds > 0 ? static_cast<double>(played) / seconds : 0;
  state.counters["moving_share"] =
      played > 0 ? static_cast<double>(moving) / static_cast<double>(played) : 0;
  state.counters["levels_won"] = bot.report().won;
}
BENCHMARK(BM_HeadlessFramesInPlay)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
