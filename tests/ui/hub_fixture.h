#pragma once

// The interface fixture plus what the stamina and result screens reach beyond the hub: the ad
// bridge's object answering through a scripted native bridge, a wall clock the test sets (in
// UTC), and a recorder of the bus.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "engine/platform/native_bridge.h"
#include "framework/event_controller.h"
#include "rewards/ad_controller.h"
#include "rewards/tolvani_ads_manager.h"
#include "tests/support/event_recorder.h"
#include "tests/ui/ui_fixture.h"

namespace pondrix::testing_support {

class HubFixture : public UiFixture {
 protected:
  // 2024-03-05 10:00:00 UTC.
  static constexpr std::chrono::sys_seconds kStart{
      std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{10}};

  void SetUp() override {
    EventController::Clear();
    TolvaniAdsManager::reset_for_tests();
    ADController::reset_for_tests();
    const char* tz = std::getenv("TZ");
    had_tz_ = tz != nullptr;
    saved_tz_ = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    Zorvane::set_clock([this] { return wall_; });
    add_scene_parts();
  }
  void TearDown() override {
    UiFixture::TearDown();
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

  // A new scene on the same store and clock, as when the game is launched again.
  void replace_scene() {
    scene.reset();
    EventController::Clear();
    scene = std::make_unique<engine::Scene>();
    add_scene_parts();
  }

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

  // Answers the rewarded videos asked for so far; delivered on the next frame.
  void answer_video(bool completed) {
    bridge->reply("TolvaniAdsManager", completed ? "VideoRewardCallBack" : "VideoRewardFail");
    frames(1);
  }
  [[nodiscard]] std::size_t videos_asked() const { return bridge->call_texts("ShowVideo").size(); }

  engine::ScriptedNativeBridge* bridge = new engine::ScriptedNativeBridge;
  engine::ScopedNativeBridge installed{std::unique_ptr<engine::NativeBridge>(bridge)};
  EventRecorder events;
  std::chrono::system_clock::time_point wall_ = kStart;

 private:
  // The bridge's object, then the hub and the canvas; the hub loads the record at load.
  void add_scene_parts() {
    scene->create_object("TolvaniAdsManager").add_component<TolvaniAdsManager>();
    UiFixture::SetUp();
  }

  std::string saved_tz_;
  bool had_tz_ = false;
};

}  // namespace pondrix::testing_support
