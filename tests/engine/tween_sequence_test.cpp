/*
 * Checks that a sequence plays tweens, callbacks and pauses one after another. The fixture makes
 * objects A and B, and callbacks write a name and the game time into a shared journal, so one
 * comparison covers both order and timing. Tests build a sequence, step frames by hand, then read
 * the journal and the positions. Where steps of 0.125 s are used, they are exact in binary, so
 * times add up without rounding drift.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "engine/anim/tween_service.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

class SequenceTest : public pondrix::testing_support::SceneFixture {
 protected:
  void SetUp() override {
    a = &scene->create_object("A");
    b = &scene->create_object("B");
    scene->load();
  }
  // Notes `what` with the game time at which it happened.
  std::function<void()> note(std::string what) {
    return [this, what] { journal.push_back(what + "@" + std::to_string(scene->time().time)); };
  }
  // A sequence of two moves of A with callbacks and a pause between: 0.25 s move to x=1,
  // "mid" callback, 0.125 s pause, then (after its own delay of 0.125 s) 0.25 s move to y=1,
  // "end" callback.
  Sequence build() {
    Sequence s = make_sequence(*scene);
    s.append(tween_local_move(*a, {1, 0, 0}, 0.25).on_complete(note("move1")))
        .append_callback(note("mid"))
        .append_interval(0.125)
        .append(tween_local_move(*a, {1, 1, 0}, 0.25).delay(0.125).on_complete(note("move2")))
        .append_callback(note("end"))
        .on_complete(note("sequence"));
    return s;
  }

  GameObject* a = nullptr;
  GameObject* b = nullptr;
  Journal journal;
};

TEST_F(SequenceTest, StepsRunInOrderEachFromWhereThePreviousLeftOff) {
  Sequence s = build();
  // 0.25 move + 0.125 pause + 0.125 delay + 0.25 move: the delay counts toward the length and
  // callbacks add nothing.
  EXPECT_DOUBLE_EQ(s.length(), 0.75);
  run_for(0.375, 0.125);
  EXPECT_EQ(a->transform().local_position(), Vec3(1, 0, 0));
  run_for(0.125, 0.125);  // 0.5: the second move's delay is over, it has not moved yet
  EXPECT_EQ(a->transform().local_position(), Vec3(1, 0, 0));
  run_for(0.125, 0.125);  // halfway through the second move, which started at (1, 0, 0)
  EXPECT_NEAR(a->transform().local_position().y, 0.5, 1e-5);
  EXPECT_EQ(a->transform().local_position().x, 1);
  run_for(0.5, 0.125);
  EXPECT_EQ(journal, (Journal{"move1@0.250000", "mid@0.250000", "move2@0.750000", "end@0.750000",
                              "sequence@0.750000"}));
  EXPECT_EQ(a->transform().local_position(), Vec3(1, 1, 0));
  EXPECT_FALSE(s.active());
}

TEST_F(SequenceTest, OneLongFrameRunsEveryStepItPassesInOrder) {
  build().real_time();
  // On game time this capped frame would advance only a third of a second and leave the sequence
  // inside its pause (0.25 to 0.375). Real time passes the full 5 s, well beyond the length of
  // 0.75.
  scene->run_frame(5.0);
  EXPECT_EQ(journal, (Journal{"move1@0.333333", "mid@0.333333", "move2@0.333333", "end@0.333333",
                              "sequence@0.333333"}))
      << "game time is capped per frame; real time is not";
  EXPECT_EQ(a->transform().local_position(), Vec3(1, 1, 0));
}

TEST_F(SequenceTest, KilledFromItsOwnCallbackItStopsThere) {
  Sequence s = make_sequence(*scene);
  s.append_callback(note("first"))
      .append_callback([&] { s.kill(); })
      .append_callback(note("after kill"))
      .append(tween_local_move(*a, {1, 0, 0}, 0.1))
      .on_complete(note("sequence"));
  run_for(0.5);
  // The first two callbacks fall in the same frame; the kill stops whatever would follow in it,
  // and the sequence's own completion callback is not called either.
  EXPECT_EQ(journal, (Journal{"first@0.016667"}));
  EXPECT_EQ(a->transform().local_position(), Vec3(0));
}

TEST_F(SequenceTest, AStepWhoseTargetIsGoneIsSkippedAndTheTimingHolds) {
  Sequence s = make_sequence(*scene);
  s.append(tween_local_move(*b, {1, 0, 0}, 0.25).on_complete(note("b moved")))
      .append(tween_local_move(*a, {1, 0, 0}, 0.25).on_complete(note("a moved")))
      .on_complete(note("sequence"));
  run_for(0.125, 0.125);
  // B goes halfway through its 0.25 s move. The step's callback is dropped but its time is still
  // spent, so A's move runs from 0.25 to 0.5 as planned.
  scene->destroy_immediate(*b);
  run_for(0.5, 0.125);
  EXPECT_EQ(journal, (Journal{"a moved@0.500000", "sequence@0.500000"}));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SequenceTest, KillPerTargetReachesIntoSequences) {
  Sequence s = make_sequence(*scene);
  s.append(tween_local_move(*b, {1, 0, 0}, 0.25).on_complete(note("b moved")))
      .append(tween_local_move(*a, {1, 0, 0}, 0.25).on_complete(note("a moved")))
      .on_complete(note("sequence"));
  frames(1);
  // The one tween counted is the step inside the sequence, which is found by its target.
  EXPECT_EQ(kill_tweens(*b), 1);
  EXPECT_TRUE(s.active()) << "the sequence itself goes on";
  run_for(1);
  EXPECT_LT(b->transform().local_position().x, 1);
  ASSERT_EQ(journal.size(), 2u);
  // rfind from position 0 tests for a prefix; the time after the @ is left unchecked.
  EXPECT_EQ(journal[0].rfind("a moved", 0), 0u);
}

TEST_F(SequenceTest, NestedSequencesPlayAsOneStep) {
  Sequence inner = make_sequence(*scene);
  inner.append(tween_local_move_axis(*a, Axis::x, 1, 0.25)).append_callback(note("inner"));
  Sequence outer = make_sequence(*scene);
  outer.append(inner)
      .append_callback(note("outer"))
      .append(tween_local_move_axis(*a, Axis::y, 1, 0.25));
  EXPECT_DOUBLE_EQ(outer.length(), 0.5);
  run_for(0.5, 0.125);
  EXPECT_EQ(journal, (Journal{"inner@0.250000", "outer@0.250000"}));
  EXPECT_EQ(a->transform().local_position(), Vec3(1, 1, 0));
  // Neither the outer sequence nor the inner one it took in may stay registered once finished.
  EXPECT_EQ(scene->service<TweenService>().active_count(), 0u);
}

TEST_F(SequenceTest, RefusedAppendsAreLoggedAndChangeNothing) {
  // Each case makes a sequence holding a 1 s pause, tries a refused append and returns it.
  struct Case {
    const char* name;
    std::function<Sequence()> act;
    const char* message;
  };
  const auto pause = [this] {
    Sequence s = make_sequence(*scene);
    s.append_interval(1);
    return s;
  };
  const Case cases[] = {
      {"to a sequence that has begun",
       [&] {
         Sequence s = pause();
         frames(2);
         s.append(tween_local_move(*b, {1, 0, 0}, 0.1));
         return s;
       },
       "has begun"},
      {"a tween that has moved",
       [&] {
         Tween t = tween_local_move(*b, {1, 0, 0}, 1);
         frames(2);
         Sequence s = pause();
         s.append(t);
         return s;
       },
       "has moved"},
      {"a tween of another sequence",
       [&] {
         Tween t = tween_local_move(*b, {1, 0, 0}, 1);
         // The sequence's handle is dropped at once, yet t still belongs to that sequence, so the
         // second append is refused.
         make_sequence(*scene).append(t);
         Sequence s = pause();
         s.append(t);
         return s;
       },
       "belongs to a sequence"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A message left by an earlier case could otherwise satisfy the check.
    log.clear();
    const Sequence s = c.act();
    EXPECT_TRUE(log.contains(c.message)) << (log.lines().empty() ? "" : log.lines().back());
    // Had the append gone through, the length would be 1.1 or 2.
    EXPECT_DOUBLE_EQ(s.length(), 1);
    kill_all_tweens(*scene);
  }
}

}  // namespace
}  // namespace engine
