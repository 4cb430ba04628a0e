/*
 * Loads the scene once, then repeats before_frame, poll, run_frame and present until a callback
 * returns false or the frame limit is reached.
 */
#include "engine/core/frame_loop.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace engine {

std::int64_t run_frame_loop(Scene& scene, Backend& backend, const FrameLoopOptions& options) {
  scene.load();
  std::int64_t frames = 0;
  double last = backend.now();
  while (!options.max_frames || frames < *options.max_frames) {
    if (options.before_frame && !options.before_frame()) break;
    if (!backend.poll(scene)) break;
    double dt = options.simulated_frame_seconds;
    if (backend.paced()) {
      const double now = backend.now();
      // With the default cap, a 2 s stall reports 0.25 s; the excess is dropped because last still
      // moves to now.
      dt = std::clamp(now - last, 0.0, options.max_frame_seconds);
      last = now;
    }
    scene.run_frame(dt);
    backend.present(scene);
    ++frames;
  }
  return frames;
}

}  // namespace engine
