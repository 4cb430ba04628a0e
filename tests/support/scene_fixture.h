#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace pondrix::testing_support {

// A fresh scene per test, driven with simulated time, with the log captured.
class SceneFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // The scene goes first: its destroy hooks may still touch the test's own members.
  void TearDown() override { scene.reset(); }

  void frames(int count, double seconds_each = kFrame) {
    for (int i = 0; i < count; ++i) scene->run_frame(seconds_each);
  }
  // Runs frames until `seconds` of real time have passed.
  void run_for(double seconds, double seconds_each = kFrame) {
    const int count = static_cast<int>(seconds / seconds_each + 0.5);
    frames(count, seconds_each);
  }

  engine::LogCapture log;
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
};

}  // namespace pondrix::testing_support
