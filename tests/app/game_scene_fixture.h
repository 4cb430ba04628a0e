#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "app/game_scene.h"
#include "app/options.h"
#include "engine/platform/http_client.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/settings_store.h"
#include "framework/event_controller.h"
#include "rewards/ad_controller.h"
#include "rewards/tolvani_ads_manager.h"
#include "tests/support/scene_fixture.h"

namespace pondrix::app {

// The game's own scene, as the executable builds it, on a scratch save with a scripted native
// side and HTTP client, loaded and run until the board is built and the piece has landed.
class GameSceneFixture : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    EventController::Clear();
    TolvaniAdsManager::reset_for_tests();
    ADController::reset_for_tests();
    build_game_scene(*scene, options());
    before_load();
    scene->load();
    run_game_seconds(launch_seconds());
  }
  [[nodiscard]] virtual Options options() const { return {}; }
  // What a test sets up once the scene is built and before its creation hooks run.
  virtual void before_load() {}
  // How long the launch runs before the test: until the board is built and the piece landed.
  [[nodiscard]] virtual double launch_seconds() const { return 1.5; }
  void TearDown() override {
    SceneFixture::TearDown();
    EventController::Clear();
    TolvaniAdsManager::reset_for_tests();
    ADController::reset_for_tests();
  }
  void run_game_seconds(double seconds) {
    const double until = scene->time().time + seconds - 1e-9;
    while (scene->time().time < until) frames(1);
  }

  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scoped_store{store};
  engine::ScriptedNativeBridge* bridge = new engine::ScriptedNativeBridge;
  engine::ScopedNativeBridge installed_bridge{std::unique_ptr<engine::NativeBridge>(bridge)};
  engine::ScriptedHttpClient* http = new engine::ScriptedHttpClient;
  engine::ScopedHttpClient installed_http{std::unique_ptr<engine::HttpClient>(http)};
};

}  // namespace pondrix::app
