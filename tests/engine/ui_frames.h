#pragma once

#include <functional>

#include "engine/core/scene.h"
#include "engine/ui/pointer_input.h"

namespace engine {

// Frames driven by hand with the input a test gives, as the backend would deliver it.
inline void ui_frame(Scene& scene, const std::function<void(PointerInput&)>& feed = {}) {
  PointerInput& input = scene.service<PointerInput>();
  input.begin_frame();
  if (feed) feed(input);
  scene.run_frame(1.0 / 60);
}

// A press and a release at `at`, one frame each.
inline void ui_tap(Scene& scene, Vec2 at) {
  ui_frame(scene, [&](PointerInput& in) { in.press(0, at); });
  ui_frame(scene, [&](PointerInput& in) { in.release(0, at); });
}

}  // namespace engine
