#include "engine/core/frame_loop.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/backends/null/null_backend.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

// A paced backend whose clock the test sets: stands in for the wall clock of a window.
class ScriptedClock final : public Backend {
 public:
  std::vector<double> times;  // now() answers, one per call
  int quit_after = -1;
  bool poll(Scene&) override { return quit_after < 0 || polls_++ < quit_after; }
  void present(Scene&) override {}
  double now() override {
    const double t = times.empty() ? last_ : times.front();
    if (!times.empty()) times.erase(times.begin());
    last_ = t;
    return t;
  }
  bool paced() const override { return true; }

 private:
  int polls_ = 0;
  double last_ = 0;
};

TEST(FrameLoopTest, UnpacedRunsExactlyTheFramesAskedWithSimulatedTime) {
  Scene scene;
  NullBackend backend;
  FrameLoopOptions options;
  options.max_frames = 120;
  EXPECT_EQ(run_frame_loop(scene, backend, options), 120);
  EXPECT_EQ(backend.presented(), 120);
  EXPECT_NEAR(scene.time().realtime, 2.0, 1e-9);
  EXPECT_EQ(scene.time().frame_count, 120);
}

TEST(FrameLoopTest, PacedTakesElapsedWallTimeClampedAndStopsWhenTheBackendQuits) {
  Scene scene;
  ScriptedClock clock;
  clock.times = {10.0, 10.1, 10.1, 25.0};  // start, +0.1, +0, a 15 s stall
  clock.quit_after = 3;
  FrameLoopOptions options;
  EXPECT_EQ(run_frame_loop(scene, clock, options), 3);
  EXPECT_NEAR(scene.time().realtime, 0.1 + 0 + options.max_frame_seconds, 1e-9);
}

}  // namespace
}  // namespace engine
