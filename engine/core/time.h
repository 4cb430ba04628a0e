#pragma once

#include <cstdint>

namespace engine {

// Clocks of one scene. Game time follows the time scale; real time does not. Game rules read
// these, never the wall clock.
struct Time {
  static constexpr float fixed_delta_time = 0.02f;
  // A frame longer than this advances game time by this much only.
  static constexpr float max_delta_time = 1.0f / 3.0f;
  // Physics steps one frame may run; the remainder of a longer frame is dropped.
  static constexpr int max_physics_steps = 17;

  double time = 0;        // game seconds since load, advanced at the start of each frame
  double fixed_time = 0;  // game seconds of the physics steps run so far
  double realtime = 0;    // real seconds since load
  float delta_time = 0;   // game seconds of this frame
  float unscaled_delta_time = 0;
  float time_scale = 1;
  std::int64_t frame_count = 0;
  int physics_steps_this_frame = 0;
};

}  // namespace engine
