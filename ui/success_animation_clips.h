#pragma once

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace pondrix {

// The result screen's layer animations: the panels' pop and drop entries (State 0 and 10) with
// their exits (1 and 11), played on the card, ending in "on_animation_in_success" and
// "on_animation_out_success". The buttons and the sweep are the layer's own children (their
// paths are the screen's contract), laid over the card; each follows the card as if it were on
// it: it slides with the card and, while the card scales about its centre, it scales too and
// moves toward or away from that centre.
struct SuccessClipFollower {
  std::string path;
  // Its pivot's distance from the card's pivot, in canvas units.
  engine::Vec2 offset{0};
};

[[nodiscard]] engine::ClipTable build_success_animation_clips(
    const std::string& card_path, const std::vector<SuccessClipFollower>& followers);

// The followers of a built layer: every direct child of `layer` with a rect transform except the
// card and `skip` (the backdrop), with their offsets from the card as laid out on a reference
// canvas.
[[nodiscard]] std::vector<SuccessClipFollower> success_clip_followers(
    const engine::GameObject& layer, const std::string& card_path,
    const std::vector<std::string>& skip);

}  // namespace pondrix
