#pragma once

#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/core/math.h"

namespace pondrix {

// The event at the end of every entry and exit clip; panels bind their on_animation_success
// to it.
inline constexpr const char* kPanelAnimationSuccessEvent = "on_animation_success";

// Entry variants by "State" value, and the exit that follows an entry (entry + 1, or any other
// exit: panels pick both at random).
inline constexpr int kPanelPopIn = 0;
inline constexpr int kPanelDropIn = 10;  // from above the screen
inline constexpr int kPanelRiseIn = 20;  // from below the screen
inline constexpr int kPanelExitOffset = 1;

// What the clips move: the panel's card (its white rounded body), found from the animator's
// object by `card_path`, at its resting pose; the animator's own object fades through its
// CanvasGroup, backdrop and all.
struct PanelClipOptions {
  std::string card_path = "Panel";
  engine::Vec3 rest_position{0, 0, 0};
  engine::Vec3 rest_scale{1, 1, 1};
  // Canvas units the slides travel: far enough to start and end off a portrait screen.
  float slide_distance = 1100;
};

// The clips of a panel's animator. Entries: 0 pops in with a little overshoot, 10 drops from
// the top and 20 rises from the bottom, each settling past its rest and back. Exits, quicker:
// 1 shrinks away, 11 leaves upward, 21 downward. Every clip sets the card's position and scale
// (so a variant never inherits another's pose) and ends with kPanelAnimationSuccessEvent.
[[nodiscard]] engine::ClipTable build_panel_animation_clips(const PanelClipOptions& options = {});

// One of the three entry values (0, 10, 20), each with the same chance.
[[nodiscard]] int random_panel_entry();
// Whether a "State" value is an exit (1, 11, 21).
[[nodiscard]] constexpr bool is_panel_exit(int state) {
  return state % 10 == kPanelExitOffset;
}

}  // namespace pondrix
