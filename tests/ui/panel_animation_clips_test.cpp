/*
 * Plays panel entry and exit clips through an animator and measures what they do to a card's
 * position and scale and to its parent's fade. The fixture counts the success event, and that
 * counter both stops the frame loop and shows that the clip ended once. A separate test draws
 * random entries and checks that each of the three variants comes up.
 */
#include "ui/panel_animation_clips.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

using engine::Vec3;

class PanelClipsTest : public testing_support::SceneFixture {
 protected:
  // The child's name has to match the one in options, because the clips are built from options
  // alone and are never handed the card.
  void SetUp() override {
    root = &scene->create_object("Layer");
    group = &root->add_component<engine::CanvasGroup>();
    card = &root->create_child("Panel");
    animator = &root->add_component<engine::Animator>();
    animator->set_clips(build_panel_animation_clips(options));
    animator->on_event(kPanelAnimationSuccessEvent, [this] { ++ends; });
    scene->load();
  }

  PanelClipOptions options{"Panel", {0, 40, 0}, {1, 1, 1}, 1100};
  engine::GameObject* root = nullptr;
  engine::GameObject* card = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::Animator* animator = nullptr;
  int ends = 0;
};

TEST_F(PanelClipsTest, EntriesLandAtRestAndExitsLeaveFadedEachEndingWithTheEvent) {
  const struct {
    int state;
    bool exit;
    float start_lift;  // of the card above its rest at the first frame, in units of the slide
    bool overshoots;   // the scale passes full size: the pop's overshoot, the shrink's wind-up
  } cases[] = {
      {0, false, 0, true}, {10, false, 1, false}, {20, false, -1, false},
      {1, true, 0, true},  {11, true, 0, false},  {21, true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    ends = 0;
    animator->set_state(c.state == 0 ? 99 : 0);  // a change, so the clip starts over
    animator->set_state(c.state);
    const engine::AnimationClip& clip = animator->clips()->at(c.state);
    EXPECT_EQ(clip.events.size(), 1u);
    EXPECT_EQ(clip.events.at(0).time, clip.duration);
    EXPECT_EQ(is_panel_exit(c.state), c.exit);
    EXPECT_LT(clip.duration, c.exit ? 0.25f : 0.5f) << "exits are quick, entries brief";

    // A tiny first frame samples the clip practically at its start. With rest y at 40 and a slide
    // of 1100, state 10 begins near 1140 (lift 1) and state 20 near -1060 (lift -1).
    scene->run_frame(1e-4);
    const float lift =
        (card->transform().local_position().y - options.rest_position.y) / options.slide_distance;
    EXPECT_NEAR(lift, c.start_lift, 0.01f);
    EXPECT_NEAR(group->alpha, c.exit ? 1 : 0, 0.01f);
    float widest = 0;
    // The cap of 60 frames ends the loop even if the event never comes; the count check below then
    // fails.
    for (int i = 0; i < 60 && ends == 0; ++i) {
      frames(1);
      widest = std::max(widest, card->transform().local_scale().x);
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(widest > 1.01f, c.overshoots);
    EXPECT_FLOAT_EQ(group->alpha, c.exit ? 0 : 1);
    if (!c.exit) {
      EXPECT_EQ(card->transform().local_position(), options.rest_position);
      EXPECT_EQ(card->transform().local_scale(), options.rest_scale);
    } else if (c.state != 1) {
      // Either direction counts, with one unit of slack: 1099 of the 1100 is enough.
      EXPECT_GE(std::abs(card->transform().local_position().y - options.rest_position.y),
                options.slide_distance - 1)
          << "slid off the screen";
    } else {
      EXPECT_LT(card->transform().local_scale().x, 0.8f) << "shrunk away";
    }
    frames(5);
    EXPECT_EQ(ends, 1) << "once per pass";
  }
}

TEST_F(PanelClipsTest, EntryDrawsAreTheThreeVariants) {
  int seen[3] = {0, 0, 0};
  for (int i = 0; i < 300; ++i) {
    const int v = random_panel_entry();
    ASSERT_TRUE(v == 0 || v == 10 || v == 20) << v;
    ++seen[v / 10];
  }
  // An even split of 300 draws gives 100 each, so a limit of 50 leaves room for chance.
  for (const int n : seen) EXPECT_GT(n, 50);
}

}  // namespace
}  // namespace pondrix
