#pragma once

#include "engine/core/frame_loop.h"

namespace engine {

// No window, no sound: the real frame loop with simulated time, for headless runs and CI.
class NullBackend final : public Backend {
 public:
  bool poll(Scene&) override { return !quit_; }
  void present(Scene&) override { ++presented_; }
  [[nodiscard]] double now() override { return 0; }
  [[nodiscard]] bool paced() const override { return false; }

  void request_quit() { quit_ = true; }
  [[nodiscard]] long presented() const { return presented_; }

 private:
  bool quit_ = false;
  long presented_ = 0;
};

}  // namespace engine
