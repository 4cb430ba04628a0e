#pragma once

#include "engine/anim/animation_clip.h"
#include "engine/core/math.h"

namespace pondrix {

// The name of the event that ends the piece's rebound clips; PlayerAnimationHelper binds its
// on_animation_success to it.
inline constexpr const char* kPlayerAnimationSuccessEvent = "on_animation_success";

// The pose of the piece's "Mesh" child at rest, which every clip starts from and returns to.
struct PlayerClipRest {
  engine::Vec3 position{0, 0, 0};
  engine::Vec3 scale{1, 1, 1};
};

// The clips of the animator on the piece's "Mesh" child, by its "State" value: 0 rest; 1 / 2
// sliding / arriving forward, 3 / 4 behind, 5 / 6 left, 7 / 8 right. The mesh is turned to face its
// direction of travel before a slide, so the clips stretch and squash it along its own z axis;
// the small sway of its position is along the travel direction in the piece's (never rotated)
// frame. Sliding clips ease into a stretched pose and hold it; arrival clips squash against the
// blocker, rebound and settle at rest, and end with the event kPlayerAnimationSuccessEvent.
[[nodiscard]] engine::ClipTable build_player_animation_clips(const PlayerClipRest& rest = {});

}  // namespace pondrix
