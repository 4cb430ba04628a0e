/*
 * Checks the clips built for the success screen by sampling their tracks, with no animator
 * running. One test builds the clips from a list of followers and compares each follower's motion
 * with that of the card; the other checks how that list is made from a laid-out layer. The two
 * halves meet in SuccessClipFollower, a path with its offset from the card's centre.
 */
#include "ui/success_animation_clips.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"

namespace pondrix {
namespace {

using engine::AnimatedProperty;

// Finds the first track for a path and property, or null if there is none. The pointer leads into
// the clip, so it is valid only as long as the clip is.
const engine::AnimationTrack* track(const engine::AnimationClip& clip, const std::string& path,
                                    AnimatedProperty property) {
  for (const engine::AnimationTrack& t : clip.tracks) {
    if (t.path == path && t.property == property) return &t;
  }
  return nullptr;
}

TEST(SuccessAnimationClipsTest, EntriesAndExitsEndInTheirEventsAndFollowersStayOnTheCard) {
  const std::vector<SuccessClipFollower> followers = {{"Double", {0, -230}}, {"Share", {272, 320}}};
  const engine::ClipTable clips = build_success_animation_clips("Card", followers);
  std::vector<int> states;
  for (const auto& [state, clip] : clips) states.push_back(state);
  EXPECT_EQ(states, (std::vector<int>{0, 1, 10, 11}));

  for (const auto& [state, clip] : clips) {
    SCOPED_TRACE(state);
    ASSERT_EQ(clip.events.size(), 1u);
    // The event sits exactly at the end of the clip, so no motion is cut off when it fires.
    EXPECT_EQ(clip.events[0].time, clip.duration);
    EXPECT_EQ(clip.events[0].name,
              state % 10 == 1 ? "on_animation_out_success" : "on_animation_in_success");
    const auto* card_move = track(clip, "Card", AnimatedProperty::local_position);
    const auto* card_size = track(clip, "Card", AnimatedProperty::local_scale);
    ASSERT_TRUE(card_move && card_size);
    for (const SuccessClipFollower& f : followers) {
      const auto* move = track(clip, f.path, AnimatedProperty::local_position);
      const auto* size = track(clip, f.path, AnimatedProperty::local_scale);
      ASSERT_TRUE(move && size) << f.path;
      // At any moment, between keys too, the follower sits where the card's motion takes a
      // point `offset` from the card's centre, at the card's scale.
      for (int i = 0; i <= 100; ++i) {
        // The 101 samples fall between keys as well, where easing that differs between the card
        // and a follower would show.
        const float t = clip.duration * static_cast<float>(i) / 100;
        const engine::Vec3 s = card_size->sample(t);
        // Scaling about the card's centre moves a point at offset o by o * (s - 1), and the card's
        // own shift is added. With an offset of -230 and a scale of 0.5 the follower moves by -230
        // * -0.5 = 115 towards the centre. At scale 1 only the card's shift remains.
        const engine::Vec3 expected =
            card_move->sample(t) + engine::Vec3(f.offset.x * (s.x - 1), f.offset.y * (s.y - 1), 0);
        const engine::Vec3 got = move->sample(t);
        EXPECT_NEAR(got.x, expected.x, 1e-3f) << f.path << " at " << t;
        EXPECT_NEAR(got.y, expected.y, 1e-3f) << f.path << " at " << t;
        EXPECT_NEAR(size->sample(t).x, s.x, 1e-6f);
      }
    }
    // Entries end at rest, so the screen holds still once the animator stops.
    if (state % 10 == 0) {
      for (const SuccessClipFollower& f : followers) {
        // The position tracks hold a displacement from the laid-out place, so zero means at rest.
        const engine::Vec3 end =
            track(clip, f.path, AnimatedProperty::local_position)->sample(clip.duration);
        EXPECT_NEAR(end.x, 0, 1e-4f);
        EXPECT_NEAR(end.y, 0, 1e-4f);
      }
    }
  }
}

TEST(SuccessAnimationClipsTest, FollowersAreTheLaidOutChildrenBesideTheCard) {
  engine::Scene scene;
  engine::GameObject& layer = scene.create_object("Success");
  layer.add_component<engine::RectTransform>().stretch();
  const auto place = [&layer](const char* name, engine::Vec2 at) {
    auto& r = layer.create_child(name).add_component<engine::RectTransform>();
    r.anchored_position = at;
  };
  layer.create_child("Backdrop");  // no rect: fills the layer, stays put
  place("Card", {0, 30});
  place("Double", {0, -200});
  place("Shade", {0, 0});
  place("Share", {272, 360});
  // "Shade" has a rect and is left out only because it is named here; "Backdrop" is left out for
  // having none. The card does not follow itself.
  const std::vector<SuccessClipFollower> found = success_clip_followers(layer, "Card", {"Shade"});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].path, "Double");
  // Offsets are measured from the card, not from the layer: -200 - 30 = -230 here and 360 - 30 =
  // 330 for "Share".
  EXPECT_EQ(found[0].offset, engine::Vec2(0, -230));
  EXPECT_EQ(found[1].path, "Share");
  EXPECT_EQ(found[1].offset, engine::Vec2(272, 330));
  // Without the card there is no centre to measure from, so the list is empty.
  EXPECT_TRUE(success_clip_followers(layer, "Nowhere", {}).empty());
}

}  // namespace
}  // namespace pondrix
