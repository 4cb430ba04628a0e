/*
 * Checks single tweens from start to end: easing curves, exact landing on the target, delays,
 * kills, clocks, lost targets, and callbacks that change the set of running tweens. Starting a
 * tween only registers it; values move when frames run, and the completion callback fires in the
 * frame that reaches the end. Tests therefore set up tweens, step frames, then look at objects,
 * counters and journals. Callbacks capture locals by reference, so those locals have to outlive
 * the frames that may call them.
 */
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "engine/anim/tween_service.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

TEST(EaseTest, CurvesMatchTheirFormulasAndHitBothEndsExactly) {
  struct Case {
    Ease ease;
    double t;
    double expected;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {Ease::linear, 0.25, 0.25},
      {Ease::sine_in, 0.5, 1 - std::cos(pi / 4)},
      {Ease::sine_in, 0.1, 1 - std::cos(0.1 * pi / 2)},
      {Ease::sine_out, 0.5, std::sin(pi / 4)},
      {Ease::sine_out, 0.9, std::sin(0.9 * pi / 2)},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ease_value(c.ease, c.t), c.expected, 1e-12)
        << static_cast<int>(c.ease) << " " << c.t;
  }
  for (Ease e : {Ease::linear, Ease::sine_in, Ease::sine_out}) {
    EXPECT_EQ(ease_value(e, 0), 0.0);
    // 1 - cos(pi/2) in doubles comes out just below 1, so exact equality demands more here than
    // the plain formula gives.
    EXPECT_EQ(ease_value(e, 1), 1.0);
    EXPECT_EQ(ease_value(e, -3), 0.0) << "clamped";
    EXPECT_EQ(ease_value(e, 7), 1.0) << "clamped";
  }
  EXPECT_LT(ease_value(Ease::sine_in, 0.5), 0.5) << "starts slow";
  EXPECT_GT(ease_value(Ease::sine_out, 0.5), 0.5) << "ends slow";
}

// Parameters live in the coroutine's frame, so `what` is taken by value to survive the wait, while
// the journal is only pointed to and must exist until the routine resumes.
Routine note_after(std::vector<std::string>* journal, double seconds, std::string what) {
  co_await wait_seconds(seconds);
  journal->push_back(what);
}

// Adds nothing to Component; it gives the tests something to call start_routine on.
class TweenHost : public Component {};

class TweenTest : public pondrix::testing_support::SceneFixture {
 protected:
  void SetUp() override {
    piece = &scene->create_object("Piece");
    other = &scene->create_object("Other");
    // The host sits on an object of its own, so a test may destroy Piece or Other without touching
    // it.
    host = &scene->create_object("Host").add_component<TweenHost>();
    scene->load();
  }
  [[nodiscard]] std::size_t active() { return scene->service<TweenService>().active_count(); }

  GameObject* piece = nullptr;
  GameObject* other = nullptr;
  TweenHost* host = nullptr;
};

// Each kind of tween, with a duration that no number of 60 Hz frames adds up to, ends on its
// target exactly and calls back once, in the same frame as a routine waiting as long.
TEST_F(TweenTest, EveryKindEndsExactlyOnTargetInTheFrameAWaitOfTheSameLengthEnds) {
  struct Case {
    const char* name;
    std::function<Tween(GameObject&, CanvasGroup&)> start;
    std::function<bool(GameObject&, CanvasGroup&)> at_target;
  };
  const Vec3 to(1.1f, -2.3f, 0.7f);
  const Case cases[] = {
      {"world", [&](GameObject& o, CanvasGroup&) { return tween_move(o, to, 0.37); },
       [&](GameObject& o, CanvasGroup&) { return o.transform().position() == to; }},
      {"local", [&](GameObject& o, CanvasGroup&) { return tween_local_move(o, to, 0.37); },
       [&](GameObject& o, CanvasGroup&) { return o.transform().local_position() == to; }},
      {"axis",
       [&](GameObject& o, CanvasGroup&) { return tween_local_move_axis(o, Axis::z, 0.7f, 0.37); },
       [&](GameObject& o, CanvasGroup&) { return o.transform().local_position().z == 0.7f; }},
      {"fade", [&](GameObject&, CanvasGroup& g) { return tween_fade(g, 0.3f, 0.37); },
       [&](GameObject&, CanvasGroup& g) { return g.alpha == 0.3f; }},
  };
  for (Ease ease : {Ease::linear, Ease::sine_in, Ease::sine_out}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " ease " + std::to_string(static_cast<int>(ease)));
      GameObject& o = scene->create_object("Target");
      // Differs from the target on each axis, so no position check can pass unless the tween has
      // moved the object.
      o.transform().set_local_position({5, 5, 5});
      CanvasGroup& g = o.add_component<CanvasGroup>();
      std::vector<std::string> journal;
      c.start(o, g).ease(ease).on_complete([&] { journal.push_back("tween"); });
      // Started after the tween but expected first in the journal: the order comes from the
      // frame's phases, not from which was started first.
      host->start_routine(note_after(&journal, 0.37, "wait"));
      int frames_run = 0;
      // 0.37 s is 22.2 frames at 60 Hz, so both are due in the 23rd. The limit of 100 turns a
      // tween that never ends into a failure instead of a hang.
      while (journal.size() < 2 && frames_run < 100) {
        EXPECT_TRUE(journal.empty()) << "the tween and the wait end in the same frame";
        frames(1);
        ++frames_run;
      }
      ASSERT_EQ(journal, (std::vector<std::string>{"wait", "tween"})) << "routines, then tweens";
      EXPECT_TRUE(c.at_target(o, g));
      frames(5);
      EXPECT_EQ(journal.size(), 2u) << "calls back once";
      scene->destroy(o);
    }
  }
}

TEST_F(TweenTest, MovesAlongItsEaseAndWorldMovesHonourTheParent) {
  GameObject& parent = scene->create_object("Parent");
  parent.transform().set_local_position({10, 0, 0});
  parent.transform().set_local_euler_angles({0, 90, 0});
  GameObject& child = parent.create_child("Child");
  // The world step (0,0,4) is (-4,0,0) in the turned parent's space. Written as local values, the
  // target (10,0,4) would land at world (14,0,-10).
  tween_move(child, {10, 0, 4}, 1.0);
  tween_local_move_axis(*piece, Axis::x, 4, 1.0).ease(Ease::sine_out);
  run_for(0.5, 0.125);
  EXPECT_NEAR(child.transform().position().z, 2, 1e-4) << "linear: halfway in world space";
  EXPECT_NEAR(child.transform().position().x, 10, 1e-4);
  EXPECT_NEAR(piece->transform().local_position().x, 4 * std::sin(std::numbers::pi / 4), 1e-4);
  run_for(0.5, 0.125);
  EXPECT_NEAR(glm::distance(child.transform().position(), Vec3(10, 0, 4)), 0, 1e-5);
}

TEST_F(TweenTest, DelayHoldsTheValueAndTheStartIsTakenWhenTheDelayEnds) {
  bool done = false;
  tween_local_move(*piece, {4, 0, 0}, 0.5).delay(0.5).on_complete([&] { done = true; });
  run_for(0.25, 0.125);
  EXPECT_EQ(piece->transform().local_position(), Vec3(0));
  // Moved by someone else during the delay: the tween starts from there.
  piece->transform().set_local_position({2, 0, 0});
  run_for(0.5, 0.125);  // 0.75 s in: halfway through the move
  // From 2 to 4, halfway is 3. A start value taken at the call would give 2, halfway from 0 to 4.
  EXPECT_NEAR(piece->transform().local_position().x, 3, 1e-5);
  EXPECT_FALSE(done);
  run_for(0.25, 0.125);
  EXPECT_TRUE(done);
  EXPECT_EQ(piece->transform().local_position(), Vec3(4, 0, 0));
}

TEST_F(TweenTest, AnAxisTweenLeavesTheOtherCoordinatesToOtherWriters) {
  tween_local_move_axis(*piece, Axis::y, -3, 0.5);
  tween_local_move_axis(*piece, Axis::x, 2, 0.25);
  // 40 frames at 60 Hz last about 0.67 s, past the end of both tweens. The loop plays the other
  // writer: a tween that wrote back a whole stored position would undo the steps of z, which add
  // up to 4.
  for (int i = 0; i < 40; ++i) {
    Vec3 p = piece->transform().local_position();
    p.z += 0.1f;
    piece->transform().set_local_position(p);
    frames(1);
  }
  EXPECT_EQ(piece->transform().local_position().x, 2);
  EXPECT_EQ(piece->transform().local_position().y, -3);
  EXPECT_NEAR(piece->transform().local_position().z, 4, 1e-4);
}

TEST_F(TweenTest, KillingStopsWhereItIsWithoutTheCallback) {
  int calls = 0;
  Tween a = tween_local_move(*piece, {4, 0, 0}, 1).on_complete([&] { ++calls; });
  tween_local_move(*other, {0, 4, 0}, 1).on_complete([&] { ++calls; });
  run_for(0.5, 0.125);
  a.kill();
  EXPECT_FALSE(a.active());
  const Vec3 stopped = piece->transform().local_position();
  EXPECT_GT(stopped.x, 0);
  run_for(1, 0.125);
  EXPECT_EQ(piece->transform().local_position(), stopped);
  EXPECT_EQ(other->transform().local_position(), Vec3(0, 4, 0)) << "others go on";
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, KillPerTargetTakesOnlyThatObjectsTweensIncludingFadesOnIt) {
  CanvasGroup& group = piece->add_component<CanvasGroup>();
  int calls = 0;
  tween_local_move(*piece, {4, 0, 0}, 1).on_complete([&] { ++calls; });
  tween_fade(group, 0, 1).on_complete([&] { ++calls; });
  Tween kept = tween_local_move(*other, {0, 4, 0}, 1);
  frames(2);
  // The fade drives a component, but counts as belonging to the object that holds it.
  EXPECT_EQ(kill_tweens(*piece), 2);
  EXPECT_TRUE(kept.active());
  run_for(1.5);
  EXPECT_EQ(calls, 0);
  // Two frames of a 1 s fade take off only about 0.03, so the value has stayed where the kill left
  // it.
  EXPECT_GT(group.alpha, 0.9f);
  EXPECT_EQ(other->transform().local_position(), Vec3(0, 4, 0));
}

TEST_F(TweenTest, KillAllStopsEverythingWithoutCallbacks) {
  int calls = 0;
  // Durations run from 0 to 0.8. Even the zero-length tween has to wait for a frame, so the kill
  // below comes before any of them has moved the object.
  for (int i = 0; i < 5; ++i)
    tween_local_move(*piece, {1, 1, 1}, 0.2 * i).on_complete([&] { ++calls; });
  make_sequence(*scene).append_interval(0.1).append_callback([&] { ++calls; }).on_complete([&] {
    ++calls;
  });
  kill_all_tweens(*scene);
  EXPECT_EQ(active(), 0u);
  run_for(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(piece->transform().local_position(), Vec3(0));
}

TEST_F(TweenTest, RealTimeRunsWhileTheGameIsPausedGameTimeWaits) {
  tween_local_move_axis(*piece, Axis::x, 1, 0.5).real_time();
  tween_local_move_axis(*other, Axis::x, 1, 0.5);
  scene->set_time_scale(0);
  run_for(1);
  EXPECT_EQ(piece->transform().local_position().x, 1);
  EXPECT_EQ(other->transform().local_position().x, 0);
  scene->set_time_scale(1);
  // The paused tween has not advanced at all and needs its full 0.5 s, which 0.6 s covers.
  run_for(0.6);
  EXPECT_EQ(other->transform().local_position().x, 1);
}

TEST_F(TweenTest, AGoneTargetIsDroppedSilently) {
  CanvasGroup& group = other->add_component<CanvasGroup>();
  int calls = 0;
  Tween move = tween_move(*piece, {3, 0, 0}, 0.5).on_complete([&] { ++calls; });
  Tween fade = tween_fade(group, 0, 0.5).on_complete([&] { ++calls; });
  frames(3);
  scene->destroy(*piece);
  scene->destroy(group);  // the component alone: its object lives on
  frames(60);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(move.active());
  EXPECT_FALSE(fade.active());
  EXPECT_EQ(active(), 0u);
  EXPECT_TRUE(log.lines().empty()) << "silently";
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  std::vector<std::string> journal;
  // Declared ahead of the first callback, which captures it by reference. It is assigned before
  // any frame runs, so that callback kills the real tween and not an empty handle.
  Tween later;
  // Ends in the same frame as `later` but runs first: it kills `later`, which must not complete,
  // and chains a new tween, which moves from the next frame on.
  tween_local_move_axis(*piece, Axis::x, 1, 0.25).on_complete([&] {
    journal.push_back("first");
    later.kill();
    tween_local_move_axis(*piece, Axis::y, 1, 0.25).on_complete([&] {
      journal.push_back("chained");
    });
  });
  later = tween_local_move_axis(*other, Axis::x, 1, 0.25).on_complete([&] {
    journal.push_back("later");
  });
  // A callback that kills everything stops the chain of a tween after it in the same frame.
  run_for(0.25, 0.125);
  EXPECT_EQ(journal, (std::vector<std::string>{"first"}));
  EXPECT_EQ(piece->transform().local_position().y, 0) << "a new tween waits for the next frame";
  run_for(0.25, 0.125);
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "chained"}));

  journal.clear();
  tween_local_move_axis(*piece, Axis::z, 1, 0.1).on_complete([&] {
    journal.push_back("killer");
    // Covers only tweens existing at this moment: "victim", due in the same 0.125 s frame, is
    // gone, while the one started on the next line survives to add "reborn".
    kill_all_tweens(*scene);
    tween_local_move_axis(*other, Axis::z, 1, 0.1).on_complete([&] {
      journal.push_back("reborn");
    });
  });
  tween_local_move_axis(*other, Axis::y, 5, 0.1).on_complete([&] { journal.push_back("victim"); });
  run_for(0.5, 0.125);
  EXPECT_EQ(journal, (std::vector<std::string>{"killer", "reborn"}));
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheOthersGoOn) {
  bool second = false;
  tween_local_move_axis(*piece, Axis::x, 1, 0.1).on_complete([] {
    throw std::runtime_error("boom");
  });
  tween_local_move_axis(*other, Axis::x, 1, 0.1).on_complete([&] { second = true; });
  // The exception ends up in the log instead of leaving the frame, and the second tween of the
  // same length still completes.
  EXPECT_NO_THROW(run_for(0.25));
  EXPECT_TRUE(second);
  EXPECT_TRUE(log.contains("boom"));
}

TEST_F(TweenTest, AZeroLengthTweenEndsInTheNextTweenPhase) {
  bool done = false;
  tween_local_move(*piece, {1, 2, 3}, 0).on_complete([&] { done = true; });
  // on_complete is attached only after the tween call has returned, so a tween that finished
  // inside the call would miss its callback.
  EXPECT_FALSE(done) << "nothing happens inside the call";
  frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(piece->transform().local_position(), Vec3(1, 2, 3));
}

TEST(TweenHandleTest, AHandleOutlivingItsSceneIsInert) {
  Tween t;
  {
    Scene scene;
    GameObject& o = scene.create_object("O");
    scene.load();
    t = tween_move(o, {1, 0, 0}, 1);
    EXPECT_TRUE(t.active());
  }
  EXPECT_FALSE(t.active());
  t.kill();
  // Settings on a dead handle are ignored but can still be chained.
  t.ease(Ease::sine_in).delay(1).on_complete([] {});
  EXPECT_EQ(t.length(), 0);
}

}  // namespace
}  // namespace engine
