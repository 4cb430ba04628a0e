#include "ui/coin_animation.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/event_recorder.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

engine::KeyCurve flat(float factor) {
  return engine::KeyCurve({{0, factor}, {1, factor}});
}

// A canvas with the flight's layer over it, a start element in the middle, targets straight
// above it 5 and 10 world units away, and a coin template.
class CoinFlightTest : public testing_support::SceneFixture {
 protected:
  static constexpr Vec2 kMiddle{375, 400};

  void SetUp() override {
    GameObject& canvas = scene->create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    start = &element(canvas, "Start", kMiddle);
    near_target = &element(canvas, "Near", kMiddle + Vec2(0, 500));
    far_target = &element(canvas, "Far", kMiddle + Vec2(0, 1000));
    GameObject& layer = canvas.create_child("Coins");
    layer.add_component<engine::RectTransform>().stretch();
    flight = &layer.add_component<CoinAnimation>();
    // Speed factor 1 all the way: a flight of D units at move_speed 10 takes 10 ÷ D seconds.
    flight->move_speed_curve = flat(1);
    coin = &scene->create_template("Coin");
    auto& r = coin->add_component<engine::RectTransform>();
    r.size_delta = {56, 56};
    coin->add_component<engine::Image>();
    coin->transform().set_local_euler_angles({0, 0, 30});
    events.listen(Audio_Event::Default_Currency, "coin sound");
    events.listen(UIEvent::Default_Currency, "redraw");
    scene->load();
    frames(1);  // the flight registers on its first frame
  }

  static GameObject& element(GameObject& canvas, const char* name, Vec2 at) {
    GameObject& e = canvas.create_child(name);
    auto& r = e.add_component<engine::RectTransform>();
    r.anchor_min = r.anchor_max = {0, 0};
    r.anchored_position = at;
    r.size_delta = {80, 80};
    return e;
  }

  // Starts a flight with a constant speed factor and records each frame's newly spawned coins,
  // keeping them from arriving while the waves come out.
  std::vector<int> spawned_waves(int count) {
    flight->move_speed = 1e6f;
    std::vector<int> waves;
    std::size_t before = 0;
    flight->get_play(coin, count, near_target, start, nullptr, 0, false);
    for (int i = 0; i < 200; ++i) {
      const std::size_t now = flight->coins_in_flight();
      if (now != before) waves.push_back(static_cast<int>(now - before));
      before = now;
      frames(1);
    }
    return waves;
  }

  GameObject* start = nullptr;
  GameObject* near_target = nullptr;
  GameObject* far_target = nullptr;
  GameObject* coin = nullptr;
  CoinAnimation* flight = nullptr;
  testing_support::EventRecorder events;
};

std::vector<int> grow_and_shrink_20() {
  std::vector<int> w;
  for (int n = 1; n <= 11; ++n) w.push_back(n);
  for (int n = 10; n >= 2; --n) w.push_back(n);
  return w;
}

TEST_F(CoinFlightTest, WavesGrowAndShrinkAndCountsAreHeldToOneThroughTwenty) {
  EXPECT_EQ(CoinAnimation::Instance(), flight);
  const struct {
    int count;
    std::vector<int> waves;
  } cases[] = {
      {1, {1}},
      {0, {1}},
      {-7, {1}},
      {2, {1, 2}},
      {5, {1, 2, 3, 2, 1}},
      {20, grow_and_shrink_20()},
      {25, grow_and_shrink_20()},
      {50, grow_and_shrink_20()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(spawned_waves(c.count), c.waves);
    // Clear the sky for the next case.
    flight->game_object().set_active(false);
    flight->game_object().set_active(true);
    for (std::size_t i = 0; i < flight->game_object().child_count(); ++i) {
      engine::destroy(*flight->game_object().child(i));
    }
    frames(1);
  }
  int total = 0;
  for (const int n : grow_and_shrink_20()) total += n;
  EXPECT_EQ(total, 120);
}

TEST_F(CoinFlightTest, WavesComeOutEveryOtherFrameOrSlowerAsTheirIntervalSays) {
  // The interval counts down by each frame that does not spawn, so a wave needs the frames
  // that cover 0.03 s after the one that spawned the last.
  const struct {
    double frame;
    int frames_between;
  } cases[] = {{1.0 / 60, 3}, {0.025, 3}, {0.04, 2}, {0.1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    flight->move_speed = 1e6f;
    frames(1, c.frame);  // so the first wave's own frame has this length too
    flight->get_play(coin, 4, near_target, start, nullptr, 0, false);
    std::vector<int> spawn_frames{0};
    std::size_t before = flight->coins_in_flight();
    for (int f = 1; f <= 12; ++f) {
      frames(1, c.frame);
      if (flight->coins_in_flight() != before) spawn_frames.push_back(f);
      before = flight->coins_in_flight();
    }
    ASSERT_EQ(spawn_frames.size(), 4u);
    for (std::size_t i = 1; i < spawn_frames.size(); ++i) {
      EXPECT_EQ(spawn_frames[i] - spawn_frames[i - 1], c.frames_between);
    }
    flight->game_object().set_active(false);
    flight->game_object().set_active(true);
  }
}

TEST_F(CoinFlightTest, TheRateFactorIsTheDistanceOverTheSpeedAndTheCurveIsFloored) {
  // progress per second = max(curve, 0.1) × distance ÷ move_speed; one coin, one wave.
  const struct {
    const char* name;
    GameObject* target;
    engine::KeyCurve curve;
    double seconds;
  } cases[] = {
      {"5 units at factor 1", near_target, flat(1), 2.0},
      {"10 units at factor 1: twice as long, twice as fast", far_target, flat(1), 1.0},
      {"10 units at factor 2", far_target, flat(2), 0.5},
      // Read at the coin's progress: half the way at 1, the rest at 3.
      {"a curve by progress", far_target, engine::KeyCurve({{0, 1}, {0.5f, 1}, {0.5f, 3}, {1, 3}}),
       0.5 + 0.5 / 3},
      {"a curve at 0 still moves at 0.1", far_target, flat(0), 10.0},
      {"a negative curve too", far_target, flat(-3), 10.0},
      {"and an empty one", far_target, engine::KeyCurve(), 10.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    flight->move_speed_curve = c.curve;
    int ended = 0;
    const double begun = scene->time().time;
    flight->get_play(
        coin, 1, c.target, start, [&] { ++ended; }, 0, false);
    while (ended == 0 && scene->time().time - begun < 20) frames(1);
    EXPECT_NEAR(scene->time().time - begun, c.seconds, 2 * kFrame);
    EXPECT_EQ(flight->coins_in_flight(), 0u);
  }
  EXPECT_FLOAT_EQ(CoinAnimation::play(coin, {3.75f, 4, 0}, {3.75f, 9, 0}, 1, false), 0.5f);
  EXPECT_FLOAT_EQ(CoinAnimation::play(coin, {1, 2, 0}, {1, 2, 0}, 1, false), 0)
      << "a flight that goes nowhere has no rate";
}

TEST_F(CoinFlightTest, CoinsStartScatteredAroundTheStartAndLandOnTheTarget) {
  flight->start_offset = 0.5f;
  flight->move_speed_curve = flat(1);
  flight->get_play(coin, 4, near_target, start, nullptr, 0, false);
  const Vec3 from = CoinAnimation::interface_position(*start);
  const Vec3 to = CoinAnimation::interface_position(*near_target);
  EXPECT_NEAR(from.x, 3.75f, 1e-4f);
  EXPECT_NEAR(to.y - from.y, 5, 1e-4f);
  GameObject& layer = flight->game_object();
  ASSERT_EQ(layer.child_count(), 1u);
  const GameObject& first = *layer.child(0);
  EXPECT_EQ(first.name(), "Coin(Clone)");
  EXPECT_TRUE(first.active_self());
  EXPECT_EQ(first.transform().local_scale(), Vec3(1, 1, 1));
  const Vec3 at = CoinAnimation::interface_position(first);
  EXPECT_LE(std::abs(at.x - from.x), 0.5f + 1e-4f);
  EXPECT_LE(std::abs(at.y - from.y), 0.5f + 1e-4f);

  // Each coin climbs toward the target frame after frame and is gone on arrival.
  float last_y = at.y;
  const engine::Handle<GameObject> watched(layer.child(0));
  while (watched && !watched->destroy_pending()) {
    const float y = CoinAnimation::interface_position(*watched).y;
    EXPECT_GE(y, last_y - 1e-4f);
    last_y = y;
    frames(1);
  }
  EXPECT_GT(last_y, to.y - 0.6f) << "it was near the target when it went";
  run_for(2.5);
  EXPECT_EQ(layer.child_count(), 0u) << "every coin is destroyed on arrival";
}

TEST_F(CoinFlightTest, OnlyUnrotatedFlightsTumble) {
  for (const bool keep_template_turn : {false, true}) {
    SCOPED_TRACE(keep_template_turn);
    flight->get_play(coin, 3, near_target, start, nullptr, 0, keep_template_turn);
    frames(8);
    GameObject& layer = flight->game_object();
    ASSERT_GE(layer.child_count(), 3u);
    const engine::Quat template_turn = coin->transform().local_rotation();
    int kept = 0;
    for (std::size_t i = 0; i < layer.child_count(); ++i) {
      const engine::Quat q = layer.child(i)->transform().local_rotation();
      if (std::abs(glm::dot(q, template_turn)) > 0.9999f) ++kept;
    }
    EXPECT_EQ(kept, keep_template_turn ? static_cast<int>(layer.child_count()) : 0);
    run_for(6);
  }
}

TEST_F(CoinFlightTest, TheEndRedrawsTheCountersThenRunsTheCallbackOnce) {
  int ended = 0;
  flight->get_play(
      coin, 3, near_target, start, [&] { ++ended; }, 0, false);
  EXPECT_EQ(events.sent, std::vector<std::string>{"coin sound"});
  run_for(1.5);
  EXPECT_EQ(ended, 0);
  run_for(3);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(events.sent, (std::vector<std::string>{"coin sound", "redraw"}));
  EXPECT_FALSE(flight->finished) << "cleared after it ran";
}

TEST_F(CoinFlightTest, AFlightThatGoesNowhereEndsAtOnce) {
  int ended = 0;
  flight->get_play(
      coin, 20, start, start, [&] { ++ended; }, 0, false);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(flight->coins_in_flight(), 0u);
  EXPECT_EQ(events.sent, (std::vector<std::string>{"coin sound", "redraw"}));

  // So does one without a template or a target, logged.
  flight->get_play(
      nullptr, 5, near_target, start, [&] { ++ended; }, 0, false);
  flight->get_play(
      coin, 5, nullptr, start, [&] { ++ended; }, 0, false);
  EXPECT_EQ(ended, 3);
  EXPECT_TRUE(log.contains("no coin template"));
  EXPECT_TRUE(log.contains("without a start or a target"));
}

TEST_F(CoinFlightTest, CallbackAndDelayBelongToTheComponentNotTheFlight) {
  std::vector<std::string> ran;
  // A flight without a callback keeps the pending one; the first flight to end runs it.
  flight->get_play(
      coin, 1, near_target, start, [&] { ran.push_back("first"); }, 0, false);
  flight->get_play(coin, 1, far_target, start, nullptr, 0, false);
  run_for(1.2);  // the far flight is the quicker (1 s against 2 s)
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  run_for(1.2);
  EXPECT_EQ(ran, std::vector<std::string>{"first"}) << "the slower flight found none";

  // A delay once set stays for every later flight and counts real time, so it runs while
  // the game is paused; a zero delay argument does not reset it.
  flight->get_play(
      coin, 1, far_target, start, [&] { ran.push_back("delayed"); }, 0.5f, false);
  run_for(1.1);
  EXPECT_EQ(ran.size(), 1u);
  scene->set_time_scale(0);
  run_for(0.5);
  EXPECT_EQ(ran.back(), "delayed");
  scene->set_time_scale(1);
  flight->get_play(
      coin, 1, start, start, [&] { ran.push_back("still delayed"); }, 0, false);
  EXPECT_EQ(ran.size(), 2u);
  EXPECT_FLOAT_EQ(flight->delay_show, 0.5f);
  run_for(0.55);
  EXPECT_EQ(ran.back(), "still delayed");
}

TEST_F(CoinFlightTest, APausedGameHoldsTheCoinsWhereTheyAre) {
  flight->get_play(coin, 2, near_target, start, nullptr, 0, false);
  frames(4);
  scene->set_time_scale(0);
  frames(1);  // each frame places a coin first, then advances it: one more placement
  const std::size_t flying = flight->coins_in_flight();
  const Vec3 at = CoinAnimation::interface_position(*flight->game_object().child(0));
  run_for(5);
  EXPECT_EQ(flight->coins_in_flight(), flying);
  EXPECT_EQ(CoinAnimation::interface_position(*flight->game_object().child(0)), at);
}

TEST_F(CoinFlightTest, TheFirstFlightToStartIsTheInstanceUntilItIsDestroyed) {
  GameObject& canvas = *scene->find("Canvas");
  auto& second = canvas.create_child("More").add_component<CoinAnimation>();
  frames(1);
  EXPECT_EQ(CoinAnimation::Instance(), flight);
  scene->destroy(flight->game_object());
  frames(1);
  EXPECT_EQ(CoinAnimation::Instance(), nullptr) << "no dangling instance";
  EXPECT_EQ(CoinAnimation::play(coin, {0, 0, 0}, {1, 1, 0}, 1, false), 0);
  EXPECT_TRUE(log.contains("no coin flight in the scene"));
  auto& third = canvas.create_child("Third").add_component<CoinAnimation>();
  frames(1);
  EXPECT_EQ(CoinAnimation::Instance(), &third);
  (void)second;
}

}  // namespace
}  // namespace pondrix
