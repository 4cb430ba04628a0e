#pragma once

#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"
#include "engine/ui/input_queue.h"
#include "engine/ui/pointer_input.h"

namespace engine {

// No window, no sound: the real frame loop with simulated time, for headless runs and CI.
class NullBackend final : public Backend {
 public:
  // No devices: a frame's input is only what a program queued (InputQueue).
  bool poll(Scene& scene) override {
    if (auto* input = scene.find_service<PointerInput>()) input->begin_frame();
    deliver_queued_input(scene);
    return !quit_;
  }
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
