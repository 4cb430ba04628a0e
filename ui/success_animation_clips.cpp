/*
 * Turns the panel clips into layer clips in which other children move along with the card.
 * success_clip_followers measures each child's offset from the card on a built layer;
 * build_success_animation_clips takes those offsets, copies the panel clips, replaces their events
 * and adds a position and a scale track for each follower. The offsets are baked into the keys, so
 * a changed layout needs measuring and building again.
 */
#include "ui/success_animation_clips.h"

#include <algorithm>
#include <set>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/panel_animation_clips.h"

namespace pondrix {
namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::AnimationTrack;

const AnimationTrack* find_track(const AnimationClip& clip, const std::string& path,
                                 AnimatedProperty property) {
  for (const AnimationTrack& t : clip.tracks) {
    if (t.path == path && t.property == property) return &t;
  }
  return nullptr;
}

// The card's motion carried over to an element `offset` from its pivot. Position and scale are
// linear between the card's keys, so sampling them at every key time of either is exact.
void add_follower(AnimationClip& clip, const AnimationClip& card_clip, const std::string& card,
                  const SuccessClipFollower& follower) {
  // Either track may be missing: position then counts as 0 and scale as 1. With neither there are
  // no key times, and the follower's tracks are empty.
  const AnimationTrack* position = find_track(card_clip, card, AnimatedProperty::local_position);
  const AnimationTrack* scale = find_track(card_clip, card, AnimatedProperty::local_scale);
  std::set<float> times;
  for (const AnimationTrack* t : {position, scale}) {
    if (!t) continue;
    for (const engine::Keyframe& k : t->keys) times.insert(k.time);
  }
  std::vector<engine::Keyframe> moves;
  std::vector<engine::Keyframe> sizes;
  for (const float time : times) {
    const engine::Vec3 p = position ? position->sample(time) : engine::Vec3(0);
    const engine::Vec3 s = scale ? scale->sample(time) : engine::Vec3(1);
    // Scaling about the card's pivot moves a point from offset to offset * s, a shift of offset *
    // (s - 1). With offset (100, -200) and scale 0.5 the shift is (-50, 100), halfway to the
    // pivot; at scale 1 it is zero.
    const engine::Vec3 toward_card{follower.offset.x * (s.x - 1), follower.offset.y * (s.y - 1), 0};
    moves.push_back({time, p + toward_card});
    sizes.push_back({time, s});
  }
  clip.add_track(follower.path, AnimatedProperty::local_position, std::move(moves));
  clip.add_track(follower.path, AnimatedProperty::local_scale, std::move(sizes));
}

}  // namespace

engine::ClipTable build_success_animation_clips(const std::string& card_path,
                                                const std::vector<SuccessClipFollower>& followers) {
  PanelClipOptions options;
  options.card_path = card_path;
  const engine::ClipTable panel = build_panel_animation_clips(options);
  engine::ClipTable table;
  for (const int entry : {kPanelPopIn, kPanelDropIn}) {
    for (const int state : {entry, entry + kPanelExitOffset}) {
      const AnimationClip& source = panel.at(state);
      AnimationClip clip = source;
      // The panel's own events go, leaving one at the clip's end. Its names must match those
      // SuccessHelper registers with its animator: without the entry's event the level would not
      // go up, without the exit's the screen would not close.
      clip.events.clear();
      clip.add_event(clip.duration,
                     is_panel_exit(state) ? "on_animation_out_success" : "on_animation_in_success");
      for (const SuccessClipFollower& f : followers) add_follower(clip, source, card_path, f);
      table.emplace(state, std::move(clip));
    }
  }
  return table;
}

std::vector<SuccessClipFollower> success_clip_followers(const engine::GameObject& layer,
                                                        const std::string& card_path,
                                                        const std::vector<std::string>& skip) {
  const engine::Rect canvas{{0, 0}, engine::Canvas::kReferenceResolution};
  // The pivot's point on the canvas: a rect from (100, 200) of size (300, 80) with pivot (0.5,
  // 0.5) gives (250, 240). The rect transform is used unchecked, so both callers below test for it
  // first.
  const auto pivot_of = [&canvas](const engine::GameObject& o) {
    const auto* rect = o.get_component<engine::RectTransform>();
    const engine::Rect r = rect->rect_in(canvas);
    return r.min + r.size * rect->pivot;
  };
  std::vector<SuccessClipFollower> out;
  const engine::GameObject* card = layer.find(card_path);
  if (!card || !card->get_component<engine::RectTransform>()) return out;
  const engine::Vec2 centre = pivot_of(*card);
  for (std::size_t i = 0; i < layer.child_count(); ++i) {
    const engine::GameObject& child = *layer.child(i);
    if (&child == card || !child.get_component<engine::RectTransform>()) continue;
    // skip is compared with the child's bare name, which also serves as the follower's path
    // because only direct children are listed.
    if (std::find(skip.begin(), skip.end(), child.name()) != skip.end()) continue;
    out.push_back({child.name(), pivot_of(child) - centre});
  }
  return out;
}

}  // namespace pondrix
