/*
 * Prepares what the daily reward panels share: a plan manager wired to a coin template and a
 * target for the coins, a canvas to hang panels on, and a clock that moves only when a test moves
 * it. The scene is not loaded here. A derived fixture calls this SetUp first, builds its panel
 * from the small helpers, links it to the plan and then loads the scene.
 */
#pragma once

// Scenes for the sign-in, the wheel and the card flop: the reward backbone with a coin burst
// under a canvas, panels built as small object trees, and a wall clock the test sets.

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/wall_clock.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/zorvane.h"
#include "tests/rewards/rewards_fixture.h"

namespace pondrix::testing_support {

struct Grant {
  int first = 0;
  int second = 0;
  bool operator==(const Grant&) const = default;
};

class DailyPanelsFixture : public RewardsFixture {
 protected:
  // 2026-03-10 12:00:00 UTC.
  static constexpr std::int64_t kNoon = 1773144000;
  static constexpr double kDay = 86400;

  void SetUp() override {
    RewardsFixture::SetUp();
    // Day changes depend on the local time zone, so it is fixed to UTC to make noon and midnight
    // fall at the same stamps on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    engine::WallClock::set_offset(0);
    // The clock reads now_ on each call, so moving it takes effect at once.
    Zorvane::set_clock(
        [this] { return std::chrono::system_clock::time_point{} + std::chrono::seconds(now_); });
    plan = &add_manager();
    canvas = &scene->create_object("Canvas");
    canvas->add_component<engine::Canvas>();
    canvas->add_component<engine::RectTransform>().stretch();
    engine::GameObject& end = element(*canvas, "CoinCounter");
    engine::GameObject& coin = scene->create_template("Coin");
    coin.add_component<engine::RectTransform>().size_delta = {40, 40};
    coin.add_component<engine::Image>();
    plan->_Prefab = engine::Handle<engine::GameObject>(coin);
    plan->_endTran = engine::Handle<engine::GameObject>(end);
  }
  void TearDown() override {
    // The scene goes down while the test clock still works. The clock is cleared afterwards
    // because its lambda holds this fixture.
    RewardsFixture::TearDown();
    Zorvane::set_clock({});
    engine::WallClock::set_offset(0);
  }

  // Fractions of a second are cut off, and a negative value sets the clock back.
  void advance_clock(double seconds) { now_ += static_cast<std::int64_t>(seconds); }
  void set_clock(std::int64_t seconds) { now_ = seconds; }

  static engine::GameObject& element(engine::GameObject& parent, std::string name) {
    engine::GameObject& o = parent.create_child(std::move(name));
    o.add_component<engine::RectTransform>();
    return o;
  }
  static engine::Image& image(engine::GameObject& parent, std::string name) {
    return element(parent, std::move(name)).add_component<engine::Image>();
  }
  // The button shares one object with its image, so hiding that object hides both.
  static engine::Button& button(engine::GameObject& parent, std::string name) {
    engine::Image& i = image(parent, std::move(name));
    return i.game_object().add_component<engine::Button>();
  }
  static engine::Sprite sprite(const char* name) {
    auto data = std::make_shared<engine::SpriteData>();
    data->name = name;
    data->size = {100, 100};
    return data;
  }
  static std::string sprite_name(const engine::Image& i) { return i.sprite ? i.sprite->name : ""; }
  static bool shown(const engine::Button* b) { return b && b->game_object().active_self(); }

  // Answers the pending video (delivered on the next frame).
  void answer_video(bool completed) {
    // The reply goes by object and method name, and the extra frame lets it arrive before the test
    // looks.
    bridge->reply("TolvaniAdsManager", completed ? "VideoRewardCallBack" : "VideoRewardFail");
    frames(1);
  }
  [[nodiscard]] std::size_t videos_asked() const { return bridge->call_texts("ShowVideo").size(); }

  PlanManager* plan = nullptr;
  engine::GameObject* canvas = nullptr;
  std::int64_t now_ = kNoon;
};

}  // namespace pondrix::testing_support
