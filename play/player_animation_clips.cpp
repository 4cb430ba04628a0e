/*
 * Builds the clip table from one rest pose and a table of four directions, each row giving two
 * state numbers and a travel vector. Scale keys multiply the rest scale, while position keys add
 * offsets along the travel vector. A slide's last pose equals its arrival clip's first, so a
 * finished slide passes into the rebound without a jump; changing one end means changing the
 * other.
 */
#include "play/player_animation_clips.h"

#include <string>

namespace pondrix {
namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::Keyframe;
using engine::Vec3;

struct ClipDirection {
  const char* name;
  int moving_state;
  int arrival_state;
  Vec3 travel;  // in the piece's frame
};

constexpr ClipDirection kClipDirections[] = {
    {"forward", 1, 2, {0, 0, 1}},
    {"behind", 3, 4, {0, 0, -1}},
    {"left", 5, 6, {-1, 0, 0}},
    {"right", 7, 8, {1, 0, 0}},
};

// Seconds and shapes of the two clips. The sliding pose is reached fast: the shortest slide (one
// cell at 20 units per second) lasts 0.05 s.
constexpr float kStretchTime = 0.06f;
// Factors per axis: z grows while x and y shrink. A rest scale of 2 on z stretches to 2.56.
const Vec3 kStretch{0.86f, 0.9f, 1.28f};
constexpr float kLag = 0.08f;

constexpr float kSquashTime = 0.06f;
const Vec3 kSquash{1.24f, 1.08f, 0.7f};
constexpr float kPush = 0.1f;
constexpr float kReboundTime = 0.16f;
const Vec3 kRebound{0.93f, 0.97f, 1.1f};
constexpr float kSettleTime = 0.24f;
const Vec3 kSettle{1.02f, 1.0f, 0.97f};
constexpr float kArrivalDuration = 0.32f;

AnimationClip moving_clip(const ClipDirection& d, const PlayerClipRest& rest) {
  AnimationClip clip;
  clip.name = std::string("slide_") + d.name;
  clip.duration = kStretchTime;
  clip.add_track("", AnimatedProperty::local_scale,
                 {{0, rest.scale}, {kStretchTime, rest.scale * kStretch}});
  // The mesh trails the movement: forward from a rest z of 0, it ends at -0.08.
  clip.add_track("", AnimatedProperty::local_position,
                 {{0, rest.position}, {kStretchTime, rest.position - d.travel * kLag}});
  return clip;
}

AnimationClip arrival_clip(const ClipDirection& d, const PlayerClipRest& rest) {
  AnimationClip clip;
  clip.name = std::string("rebound_") + d.name;
  clip.duration = kArrivalDuration;
  clip.add_track("", AnimatedProperty::local_scale,
                 {{0, rest.scale * kStretch},
                  {kSquashTime, rest.scale * kSquash},
                  {kReboundTime, rest.scale * kRebound},
                  {kSettleTime, rest.scale * kSettle},
                  {kArrivalDuration, rest.scale}});
  // Forward from a rest z of 0, the keys are -0.08, 0.1, -0.03 and 0. There is no key at
  // kSettleTime, so position returns straight to rest while scale still overshoots slightly.
  clip.add_track("", AnimatedProperty::local_position,
                 {{0, rest.position - d.travel * kLag},
                  {kSquashTime, rest.position + d.travel * kPush},
                  {kReboundTime, rest.position - d.travel * (kPush * 0.3f)},
                  {kArrivalDuration, rest.position}});
  // Placed on the final keys' time, when scale and position are both back at rest.
  clip.add_event(kArrivalDuration, kPlayerAnimationSuccessEvent);
  return clip;
}

}  // namespace

engine::ClipTable build_player_animation_clips(const PlayerClipRest& rest) {
  engine::ClipTable table;
  AnimationClip idle;
  idle.name = "rest";
  idle.add_track("", AnimatedProperty::local_scale, {Keyframe{0, rest.scale}});
  idle.add_track("", AnimatedProperty::local_position, {Keyframe{0, rest.position}});
  table.emplace(0, std::move(idle));
  for (const ClipDirection& d : kClipDirections) {
    table.emplace(d.moving_state, moving_clip(d, rest));
    table.emplace(d.arrival_state, arrival_clip(d, rest));
  }
  return table;
}

}  // namespace pondrix
