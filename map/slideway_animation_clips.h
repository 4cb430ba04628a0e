#pragma once

#include "engine/anim/animation_clip.h"
#include "engine/core/math.h"

namespace pondrix {

// The name of the event that ends the dent clip; SlidewayAnimationHelper binds its
// on_animation_success to it.
inline constexpr const char* kSlidewayAnimationSuccessEvent = "on_animation_success";

// The path, from the tile's first child (which carries the animator and SlidewayAnimationHelper),
// of the dent mesh that the clip moves.
inline constexpr const char* kSlidewayDentPath = "Slide_Dent";

// The pose of "Slide_Dent" at rest, which the clip starts from and returns to.
struct SlidewayDentRest {
  engine::Vec3 position{0, 0, 0};
  engine::Vec3 scale{1, 1, 1};
};

// The clips of the animator on a tile's first child. It has one, for "State" 0 (the animator's
// starting value), so the dent plays once each time the child is activated: the dent presses
// down, springs back past its rest height and settles, then fires kSlidewayAnimationSuccessEvent
// once, at its end.
[[nodiscard]] engine::ClipTable build_slideway_animation_clips(const SlidewayDentRest& rest = {});

}  // namespace pondrix
