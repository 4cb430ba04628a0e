/*
 * Builds the clips that bring a panel's card in and take it out, and picks a random entry.
 * ClipBuilder derives each clip from the card's rest scale and position: one track moves it, one
 * holds the other property and one fades the alpha. An exit is found by adding kPanelExitOffset to
 * the key of its entry.
 */
#include "ui/panel_animation_clips.h"

#include <random>

namespace pondrix {
namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::Vec3;

// Entries take their time to land; exits get out of the way.
constexpr float kPopDuration = 0.32f;
constexpr float kSlideDuration = 0.42f;
constexpr float kExitDuration = 0.2f;
constexpr float kFadeInTime = 0.12f;

// The overshoot of the pop: past full size, a little under, then at rest.
constexpr float kPopStartScale = 0.55f;
constexpr float kPopOverScale = 1.07f;
constexpr float kPopUnderScale = 0.98f;
// The slide's settle past the rest, in canvas units.
constexpr float kSlideOvershoot = 26;
constexpr float kSlideRebound = 7;
// An exit first gives a little before it goes.
constexpr float kExitWindUp = 0.05f;
constexpr float kExitPopScale = 1.04f;
constexpr float kExitShrinkScale = 0.6f;
constexpr float kExitRecoil = 18;

// Keeps only a reference, so the options must outlive the builder; build_panel_animation_clips
// uses it within a single call.
struct ClipBuilder {
  const PanelClipOptions& o;

  AnimationClip make(const char* name, float duration) const {
    AnimationClip clip;
    clip.name = name;
    clip.duration = duration;
    // Placed at the full duration, so the event marks the end of the movement and follows any
    // change of length.
    clip.add_event(duration, kPanelAnimationSuccessEvent);
    return clip;
  }
  void fade(AnimationClip& clip, float from, float to, float until) const {
    clip.add_track("", AnimatedProperty::canvas_group_alpha, {{0, Vec3(from)}, {until, Vec3(to)}});
  }
  // A single key at the rest scale. It matters for a slide after pop_out, which ends at 0.6 of
  // that scale.
  void hold_scale(AnimationClip& clip) const {
    clip.add_track(o.card_path, AnimatedProperty::local_scale, {{0, o.rest_scale}});
  }
  void hold_position(AnimationClip& clip) const {
    clip.add_track(o.card_path, AnimatedProperty::local_position, {{0, o.rest_position}});
  }
  [[nodiscard]] Vec3 up(float by) const { return o.rest_position + Vec3(0, by, 0); }

  // The factors multiply the rest scale: a rest of 2 gives keys of 1.1, 2.14, 1.96 and 2. The
  // times 0.17 and 0.25 must stay below kPopDuration. The fade is complete at 0.12, before the
  // overshoot peaks.
  AnimationClip pop_in() const {
    AnimationClip clip = make("pop_in", kPopDuration);
    const Vec3 s = o.rest_scale;
    clip.add_track(o.card_path, AnimatedProperty::local_scale,
                   {{0, s * kPopStartScale},
                    {0.17f, s * kPopOverScale},
                    {0.25f, s * kPopUnderScale},
                    {kPopDuration, s}});
    hold_position(clip);
    fade(clip, 0, 1, kFadeInTime);
    return clip;
  }
  // `sign` +1: from above; −1: from below.
  AnimationClip slide_in(const char* name, float sign) const {
    AnimationClip clip = make(name, kSlideDuration);
    // With sign +1 and a distance of 900, the card starts 900 above rest, passes to 26 below,
    // rebounds to 7 above and settles at 0.42 seconds. A sign of -1 mirrors this.
    clip.add_track(o.card_path, AnimatedProperty::local_position,
                   {{0, up(sign * o.slide_distance)},
                    {0.26f, up(-sign * kSlideOvershoot)},
                    {0.35f, up(sign * kSlideRebound)},
                    {kSlideDuration, o.rest_position}});
    hold_scale(clip);
    fade(clip, 0, 1, kFadeInTime);
    return clip;
  }
  AnimationClip pop_out() const {
    AnimationClip clip = make("pop_out", kExitDuration);
    const Vec3 s = o.rest_scale;
    clip.add_track(
        o.card_path, AnimatedProperty::local_scale,
        {{0, s}, {kExitWindUp, s * kExitPopScale}, {kExitDuration, s * kExitShrinkScale}});
    hold_position(clip);
    fade(clip, 1, 0, kExitDuration);
    return clip;
  }
  // `sign` +1: leaves upward; −1: downward.
  AnimationClip slide_out(const char* name, float sign) const {
    AnimationClip clip = make(name, kExitDuration);
    // The recoil goes against the exit: with sign +1 the card dips by 18 until 0.05 seconds, then
    // leaves upward.
    clip.add_track(o.card_path, AnimatedProperty::local_position,
                   {{0, o.rest_position},
                    {kExitWindUp, up(-sign * kExitRecoil)},
                    {kExitDuration, up(sign * o.slide_distance)}});
    hold_scale(clip);
    fade(clip, 1, 0, kExitDuration);
    return clip;
  }
};

}  // namespace

engine::ClipTable build_panel_animation_clips(const PanelClipOptions& options) {
  const ClipBuilder b{options};
  engine::ClipTable table;
  table.emplace(kPanelPopIn, b.pop_in());
  table.emplace(kPanelDropIn, b.slide_in("drop_in", 1));
  table.emplace(kPanelRiseIn, b.slide_in("rise_in", -1));
  table.emplace(kPanelPopIn + kPanelExitOffset, b.pop_out());
  table.emplace(kPanelDropIn + kPanelExitOffset, b.slide_out("leave_up", 1));
  table.emplace(kPanelRiseIn + kPanelExitOffset, b.slide_out("leave_down", -1));
  return table;
}

int random_panel_entry() {
  static std::mt19937 rng{std::random_device{}()};
  constexpr int kEntries[] = {kPanelPopIn, kPanelDropIn, kPanelRiseIn};
  // Both bounds are inclusive, so 0 to 2 covers the three entries; the upper one must follow the
  // array's length.
  return kEntries[std::uniform_int_distribution<int>(0, 2)(rng)];
}

}  // namespace pondrix
