#pragma once

// A scene with the hub (its player record in a memory store), the ad bridge's object answering
// through a scripted native bridge, a wall clock the test sets, and a recorder of the bus.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/settings_store.h"
#include "framework/event_controller.h"
#include "framework/game_object_pool.h"
#include "framework/zorvane.h"
#include "rewards/ad_controller.h"
#include "rewards/tolvani_ads_manager.h"
#include "tests/support/event_recorder.h"
#include "tests/support/scene_fixture.h"

namespace pondrix::testing_support {

class HubFixture : public SceneFixture {
 protected:
  // 2024-03-05 10:00:00 UTC.
  static constexpr std::chrono::sys_seconds kStart{
      std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{10}};

  void SetUp() override {
    EventController::Clear();
    TolvaniAdsManager::reset_for_tests();
    ADController::reset_for_tests();
    const char* tz = std::getenv("TZ");
    saved_tz_ = tz ? tz : "";
    had_tz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
    Zorvane::set_clock([this] { return wall_; });
    add_hub();
  }
  // The bridge's object and the hub, in a new scene's order; the hub loads the record at load.
  void add_hub() {
    scene->create_object("TolvaniAdsManager").add_component<TolvaniAdsManager>();
    engine::GameObject& hub_object = scene->create_object("Zorvane");
    auto& pool = hub_object.add_component<GameObjectPool>();
    hub = &hub_object.add_component<Zorvane>();
    hub->pool = engine::Handle<GameObjectPool>(pool);
  }
  // A new scene on the same store and clock, as when the game is launched again.
  void replace_scene() {
    scene.reset();
    EventController::Clear();
    scene = std::make_unique<engine::Scene>();
    add_hub();
  }
  void TearDown() override {
    SceneFixture::TearDown();
    EventController::Clear();
    TolvaniAdsManager::reset_for_tests();
    ADController::reset_for_tests();
    Zorvane::set_clock({});
    if (had_tz_) {
      setenv("TZ", saved_tz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  PlayerData& record() { return hub->player_data; }
  // The record's encoding of the test's wall clock.
  [[nodiscard]] std::int64_t stamp() const {
    return Zorvane::convert_date_time_to_long(Zorvane::to_local(wall_));
  }
  void advance_wall(std::int64_t seconds) { wall_ += std::chrono::seconds{seconds}; }

  // Runs frames until `seconds` of game time have passed.
  void run_game_seconds(double seconds) {
    const double until = scene->time().time + seconds - 1e-9;
    while (scene->time().time < until) frames(1);
  }

  // Answers the rewarded video asked for last; delivered on the next frame.
  void answer_video(bool completed) {
    bridge->reply("TolvaniAdsManager", completed ? "VideoRewardCallBack" : "VideoRewardFail");
    frames(1);
  }
  [[nodiscard]] std::size_t videos_asked() const { return bridge->call_texts("ShowVideo").size(); }

  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scoped_store{store};
  engine::ScriptedNativeBridge* bridge = new engine::ScriptedNativeBridge;
  engine::ScopedNativeBridge installed{std::unique_ptr<engine::NativeBridge>(bridge)};
  EventRecorder events;
  Zorvane* hub = nullptr;
  std::chrono::system_clock::time_point wall_ = kStart;

 private:
  std::string saved_tz_;
  bool had_tz_ = false;
};

}  // namespace pondrix::testing_support
