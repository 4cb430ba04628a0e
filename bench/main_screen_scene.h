#pragma once

// The game's own scene as the executable composes it (every screen, layer and reward panel, the
// store, the board of the saved level), headless on a scratch save with a scripted native side:
// the main screen that the store's and the wheel's frames are measured against.

#include <memory>
#include <string_view>

#include "app/game_scene.h"
#include "app/options.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/settings_store.h"
#include "framework/audio_controller.h"
#include "framework/event_controller.h"
#include "rewards/ad_controller.h"
#include "rewards/tolvani_ads_manager.h"

namespace pondrix_bench {

class MainScreenScene {
 public:
  static constexpr double kFrame = 1.0 / 60;

  // Built and loaded; its first frame not yet run.
  MainScreenScene() {
    quiet();
    pondrix::EventController::Clear();
    pondrix::TolvaniAdsManager::reset_for_tests();
    pondrix::ADController::reset_for_tests();
    pondrix::app::build_game_scene(*scene, pondrix::app::Options{});
    // The music is made on a thread of its own for a whole second of CPU: letting it go keeps
    // that work off the cores the timed frames run on.
    if (engine::GameObject* audio = scene->find("AudioController")) {
      if (auto* sound = audio->get_component<pondrix::AudioController>()) sound->clip_maker.reset();
    }
    scene->load();
  }
  ~MainScreenScene() {
    scene.reset();
    pondrix::EventController::Clear();
  }
  MainScreenScene(const MainScreenScene&) = delete;
  MainScreenScene& operator=(const MainScreenScene&) = delete;

  void frames(int n) {
    for (int i = 0; i < n; ++i) scene->run_frame(kFrame);
  }
  // Past the board's build, the curtain and the header's slides, with every panel that opened
  // by itself closed again: the idle main screen.
  void settle() {
    frames(300);
    for (std::string_view panel : kSelfOpening) hide(panel);
    frames(2);
  }
  [[nodiscard]] engine::GameObject& canvas() const { return *scene->find("Canvas"); }
  void hide(std::string_view path) const {
    if (engine::GameObject* o = canvas().find(path)) o->set_active(false);
  }
  [[nodiscard]] bool shown(std::string_view path) const {
    const engine::GameObject* o = canvas().find(path);
    return o && o->active_in_hierarchy();
  }

  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();

  // Panels the main screen may open by itself (the sign-in, a reward box).
  static constexpr std::string_view kSelfOpening[] = {"Day7", "NewRewardBox"};

 private:
  struct Quiet {
    Quiet() {
      engine::Log::add_sink([](engine::LogLevel, std::string_view) {});
      engine::set_native_bridge(std::make_unique<engine::ScriptedNativeBridge>());
    }
    engine::MemorySettingsStore store;
    engine::ScopedSettingsStore scoped{store};
  };
  static void quiet() { static Quiet q; }
};

}  // namespace pondrix_bench
