/*
 * Steps a scene frame by frame and checks when coroutine routines and timed calls resume, stop or
 * fail. The component's hooks and the routines append words to one shared journal, so the order of
 * its entries shows how hooks and waits interleave within a frame. Tests fetch the component
 * first, which loads the scene, then start routines, advance time with frames or run_for, and
 * compare the journal or a counter. Several clear the journal just before the stretch they
 * measure, since the hooks write to it too.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

class Host : public Component {
 public:
  explicit Host(Journal* j) : journal(j) {}
  Journal* journal;

 protected:
  void on_physics_step() override { journal->push_back("physics"); }
  void on_update() override { journal->push_back("update"); }
  void on_late_update() override { journal->push_back("late"); }
};

// The parameters are taken by value and so live in the coroutine frame across the wait; the
// journal itself must outlive the routine.
Routine note_after(Journal* j, WaitAwaiter wait, std::string what) {
  co_await wait;
  j->push_back(what);
}

// Counts before it waits, so a start followed by n resumed frames leaves n + 1. It has no end of
// its own and runs until something stops it.
Routine count_frames(int* counter) {
  while (true) {
    ++*counter;
    co_await next_frame();
  }
}

class RoutineTest : public pondrix::testing_support::SceneFixture {
 protected:
  Journal journal;
  // Creates the component on first use and loads the scene once; later calls return the same
  // object.
  Host& host() {
    if (!host_) {
      host_ = &scene->create_object("Host").add_component<Host>(&journal);
      scene->load();
    }
    return *host_;
  }
  Host* host_ = nullptr;
};

TEST_F(RoutineTest, FrameOrderOfHooksAndWaits) {
  Host& h = host();
  journal.clear();
  h.start_routine(note_after(&journal, next_physics_step(), "after-physics"));
  h.start_routine(note_after(&journal, next_frame(), "next-frame"));
  h.start_routine(note_after(&journal, end_of_frame(), "end-of-frame"));
  frames(1, 0.02);
  EXPECT_EQ(journal,
            (Journal{"physics", "after-physics", "update", "next-frame", "late", "end-of-frame"}));
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceAndNextFrameMeansTheNextOne) {
  Host& h = host();
  int count = 0;
  h.start_routine(count_frames(&count));
  EXPECT_EQ(count, 1) << "runs synchronously up to its first wait";
  frames(3);
  EXPECT_EQ(count, 4);
}

TEST_F(RoutineTest, RealTimeWaitResumesWhileTimeScaleIsZeroGameTimeWaitDoesNot) {
  Host& h = host();
  h.start_routine(note_after(&journal, wait_realtime(1), "real"));
  h.start_routine(note_after(&journal, wait_seconds(1), "game"));
  scene->set_time_scale(0);
  journal.clear();
  // 1.5 real seconds pass the one-second real-time wait, while game time stands still at scale 0.
  run_for(1.5);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "real"), 1);
  EXPECT_EQ(std::find(journal.begin(), journal.end(), "game"), journal.end());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "physics"), 0) << "no steps while paused";
  scene->set_time_scale(1);
  run_for(1.1);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "game"), journal.end());
}

TEST_F(RoutineTest, GameSecondsFollowTheTimeScale) {
  Host& h = host();
  h.start_routine(note_after(&journal, wait_seconds(2), "done"));
  scene->set_time_scale(2);
  // At scale 2, 0.9 s of running gives 1.8 game seconds, short of the 2 awaited; 0.2 s more gives
  // 2.2.
  run_for(0.9);
  EXPECT_EQ(std::find(journal.begin(), journal.end(), "done"), journal.end());
  run_for(0.2);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "done"), journal.end());
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButNotTimedCallsDisablingStopsNeither) {
  Host& h = host();
  int frames_counted = 0;
  int invoked = 0;
  h.start_routine(count_frames(&frames_counted));
  h.invoke(0.5, [&] { ++invoked; });
  h.set_enabled(false);
  frames(2);
  // One count at the start plus two frames.
  EXPECT_EQ(frames_counted, 3) << "a disabled component's routines go on";
  h.set_enabled(true);
  h.game_object().set_active(false);
  frames(40);
  EXPECT_EQ(frames_counted, 3) << "deactivation stopped the routine";
  EXPECT_EQ(invoked, 1) << "timed calls outlive deactivation";
  h.game_object().set_active(true);
  frames(2);
  EXPECT_EQ(frames_counted, 3) << "a stopped routine does not come back";
}

TEST_F(RoutineTest, NestedRoutineRunsAsAStepOfItsParent) {
  Host& h = host();
  Journal* j = &journal;
  struct Steps {
    static Routine inner(Journal* j) {
      j->push_back("inner-begin");
      co_await next_frame();
      j->push_back("inner-end");
    }
    static Routine outer(Journal* j) {
      j->push_back("outer-begin");
      co_await inner(j);
      j->push_back("outer-end");
    }
  };
  journal.clear();
  RoutinePtr task = h.start_routine(Steps::outer(j));
  EXPECT_EQ(journal, (Journal{"outer-begin", "inner-begin"}));
  journal.clear();
  frames(1);
  // The parent goes on in the same frame in which the inner routine ends, between the update and
  // late hooks.
  EXPECT_EQ(journal, (Journal{"update", "inner-end", "outer-end", "late"}));
  EXPECT_TRUE(task->done);
}

TEST_F(RoutineTest, StoppingFromInsideItselfAndRepeatingCalls) {
  Host& h = host();
  // Declared before the call because the callback captures it by reference; it is assigned by the
  // time the first tick comes, 0.1 s later.
  RoutinePtr self;
  int ticks = 0;
  self = h.invoke_repeating(0.1, 0.1, [&] {
    if (++ticks == 3) h.stop_routine(self);
  });
  run_for(2);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(scene->scheduler().waiting(), 0u);
}

TEST_F(RoutineTest, DestroyingTheOwnerDropsItsRoutines) {
  Host& h = host();
  int count = 0;
  h.start_routine(count_frames(&count));
  // Adding 100 makes a timed call that outlived its owner stand out from the routine's own counts
  // of one.
  h.invoke(1, [&] { count += 100; });
  scene->destroy(h.game_object());
  frames(1);
  frames(120);
  EXPECT_EQ(count, 2) << "ran once at start and once in the frame of the sweep";
}

TEST_F(RoutineTest, ExceptionInARoutineIsLoggedAndSurvived) {
  Host& h = host();
  struct Thrower {
    static Routine run() {
      co_await next_frame();
      throw std::runtime_error("boom");
    }
  };
  h.start_routine(Thrower::run());
  frames(3);
  EXPECT_TRUE(log.contains("boom"));
}

TEST_F(RoutineTest, LongFramesRunCappedPhysicsSteps) {
  host();
  journal.clear();
  frames(1, 0.2);  // a 5 fps frame: ten steps of 0.02 s
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "physics"), 10);
  journal.clear();
  frames(1, 5.0);  // a stall: game time advances by at most a third of a second
  EXPECT_LE(std::count(journal.begin(), journal.end(), "physics"), Time::max_physics_steps);
  // The 5 s frame adds only max_delta_time to game time but its full length to real time: 0.2 +
  // 5.0 = 5.2.
  EXPECT_NEAR(scene->time().time, 0.2 + Time::max_delta_time, 1e-6);
  EXPECT_NEAR(scene->time().realtime, 5.2, 1e-9);
}

}  // namespace
}  // namespace engine
