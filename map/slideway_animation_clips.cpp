/*
 * Builds the dent's squash as two tracks, scale and position, on the same four key times, so that
 * flattening and sinking stay in step.
 */
#include "map/slideway_animation_clips.h"

namespace pondrix {
namespace {

using engine::AnimatedProperty;
using engine::Vec3;

constexpr float kPressTime = 0.08f;
// Multiplied into the rest scale axis by axis: a rest scale of 1 becomes 0.55 high and 1.12 wide.
const Vec3 kPress{1.12f, 0.55f, 1.12f};
constexpr float kPressDepth = 0.06f;
constexpr float kSpringTime = 0.18f;
const Vec3 kSpring{0.96f, 1.1f, 0.96f};
constexpr float kSpringHeight = 0.02f;
constexpr float kDuration = 0.3f;

}  // namespace

engine::ClipTable build_slideway_animation_clips(const SlidewayDentRest& rest) {
  engine::AnimationClip dent;
  dent.name = "dent";
  dent.duration = kDuration;
  dent.add_track(kSlidewayDentPath, AnimatedProperty::local_scale,
                 {{0, rest.scale},
                  {kPressTime, rest.scale * kPress},
                  {kSpringTime, rest.scale * kSpring},
                  {kDuration, rest.scale}});
  dent.add_track(kSlidewayDentPath, AnimatedProperty::local_position,
                 {{0, rest.position},
                  {kPressTime, rest.position - Vec3(0, kPressDepth, 0)},
                  {kSpringTime, rest.position + Vec3(0, kSpringHeight, 0)},
                  {kDuration, rest.position}});
  // Placed at the clip's full length, since the bound handler destroys the object that holds the
  // dent; any earlier key would cut the settling short.
  dent.add_event(kDuration, kSlidewayAnimationSuccessEvent);
  engine::ClipTable table;
  table.emplace(0, std::move(dent));
  return table;
}

}  // namespace pondrix
