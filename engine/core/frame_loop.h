#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace engine {

class Scene;

// What the frame loop needs from a platform: events in, a picture out, and a clock.
class Backend {
 public:
  virtual ~Backend() = default;
  // Handles window and input events before a frame; returns false when the app should quit.
  virtual bool poll(Scene& scene) = 0;
  // Shows the frame the scene has just rendered.
  virtual void present(Scene& scene) = 0;
  // Seconds on this backend's clock; only differences matter.
  [[nodiscard]] virtual double now() = 0;
  // Whether frames are paced by the wall clock (a window) or run as fast as possible.
  [[nodiscard]] virtual bool paced() const = 0;
};

struct FrameLoopOptions {
  std::optional<std::int64_t> max_frames;  // stop after this many frames
  // Length of one simulated frame when the backend is not paced (headless, tests). Read every
  // frame, after before_frame, which may change it.
  double simulated_frame_seconds = 1.0 / 60.0;
  // The longest real time one frame may report (a stall, a debugger stop).
  double max_frame_seconds = 0.25;
  // Runs before each frame's poll, the previous frame presented (a script reads that picture and
  // queues the next input here); false ends the loop before the frame.
  std::function<bool()> before_frame;
};

// Drives a scene: loads it, then runs frames until the backend asks to quit or max_frames ran.
// A paced backend supplies real elapsed time; an unpaced one advances simulated time, so a
// headless run is deterministic and as fast as the CPU allows. Returns the frames run.
std::int64_t run_frame_loop(Scene& scene, Backend& backend, const FrameLoopOptions& options);

}  // namespace engine
