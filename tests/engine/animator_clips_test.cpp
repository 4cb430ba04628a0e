// The game's clip builders played on a real animator: the piece's slide and rebound, the tile's
// dent.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "map/slideway_animation_clips.h"
#include "play/player_animation_clips.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

using engine::Animator;
using engine::GameObject;
using engine::Vec3;

// The animator sits on a child mesh, so the clips move only the mesh's local pose and leave the
// piece's own position alone.
class PlayerClipsTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    GameObject& piece = scene->create_object("Piece");
    mesh = &piece.create_child("Mesh");
    // The mesh has to start at the same pose the clips are built around, since the tests measure
    // displacement from it.
    mesh->transform().set_local_position(rest.position);
    animator = &mesh->add_component<Animator>();
    animator->set_clips(build_player_animation_clips(rest));
    // As the piece's helper does: back to rest, and the move is over.
    animator->on_event(kPlayerAnimationSuccessEvent, [this] {
      ++successes;
      // State 0 has a clip of its own, and that clip is what puts the mesh back exactly at rest.
      animator->set_state(0);
    });
    scene->load();
  }

  // The raised position differs from the origin, so clips that ignored the given rest pose would
  // be noticed.
  PlayerClipRest rest{{0, 0.5f, 0}, {1, 1, 1}};
  GameObject* mesh = nullptr;
  Animator* animator = nullptr;
  int successes = 0;
};

TEST_F(PlayerClipsTest, EveryStateHasAClipAndOnlyArrivalsEndWithTheSuccessEvent) {
  const engine::ClipTable table = build_player_animation_clips();
  for (int state = 0; state <= 8; ++state) {
    SCOPED_TRACE(state);
    ASSERT_EQ(table.count(state), 1u);
    const engine::AnimationClip& clip = table.at(state);
    EXPECT_FALSE(clip.loop);
    // Odd states are moves and each one's arrival is the next even number: 1 leads to 2, 7 to 8.
    // State 0 is rest and belongs to neither.
    const bool arrival = state != 0 && state % 2 == 0;
    if (arrival) {
      ASSERT_EQ(clip.events.size(), 1u);
      EXPECT_EQ(clip.events[0].name, kPlayerAnimationSuccessEvent);
      EXPECT_EQ(clip.events[0].time, clip.duration) << "at the end";
    } else {
      EXPECT_TRUE(clip.events.empty());
    }
  }
}

// Moving stretches the mesh along its own z (it faces the travel) and lags it behind in the
// piece's frame; arriving squashes it, then it settles exactly at rest, and the success event
// fires once even when frames are long.
TEST_F(PlayerClipsTest, SlideStretchesAndArrivalReboundsToRestWithOneSuccess) {
  struct Case {
    int moving;
    Vec3 travel;
  };
  const Case cases[] = {{1, {0, 0, 1}}, {3, {0, 0, -1}}, {5, {-1, 0, 0}}, {7, {1, 0, 0}}};
  // The long frame covers in one step what takes twelve steps at 60 frames a second.
  for (double frame : {1.0 / 60, 0.2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "state " << c.moving << " frame " << frame);
      successes = 0;
      animator->set_state(c.moving);
      run_for(0.2, frame);
      const Vec3 scale = mesh->transform().local_scale();
      EXPECT_GT(scale.z, 1.1f);
      EXPECT_LT(scale.x, 1);
      // A negative product means the offset points against the travel. In state 5 the piece moves
      // towards -x, so the mesh must sit on the +x side of its rest position.
      EXPECT_LT(glm::dot(mesh->transform().local_position() - rest.position, c.travel), 0)
          << "lags behind the travel";

      animator->set_state(c.moving + 1);
      // Starts well above the scales in play, so the first frame's value replaces it.
      float min_z = 10;
      // Stops at the first success; the cap of 60 frames ends the wait if the event never comes.
      for (int i = 0; i < 60 && successes == 0; ++i) {
        frames(1, frame);
        min_z = std::min(min_z, mesh->transform().local_scale().z);
      }
      // A 0.2 s frame can step right over the squash, so the dip is required only when frames are
      // short.
      if (frame < 0.05) {
        EXPECT_LT(min_z, 0.9f) << "squashed against the blocker";
      }
      // Further frames give a repeated success the chance to show up and let the rest clip apply
      // its pose.
      frames(10, frame);
      EXPECT_EQ(successes, 1);
      EXPECT_EQ(animator->state(), 0);
      // Compared without tolerance: small leftovers would otherwise add up from move to move.
      EXPECT_EQ(mesh->transform().local_scale(), rest.scale);
      EXPECT_EQ(mesh->transform().local_position(), rest.position);
    }
  }
}

TEST_F(PlayerClipsTest, RestoringStateZeroMidReboundPutsTheMeshAtRest) {
  animator->set_state(8);
  frames(3);
  // Makes sure the rebound is really under way; otherwise the return to rest would prove nothing.
  ASSERT_NE(mesh->transform().local_scale(), rest.scale);
  animator->set_state(0);  // a skin change does this
  frames(1);
  EXPECT_EQ(mesh->transform().local_scale(), rest.scale);
  EXPECT_EQ(mesh->transform().local_position(), rest.position);
  // A clip cut short must not report the arrival it never reached.
  EXPECT_EQ(successes, 0);
}

TEST(SlidewayClipsTest, TheDentPlaysWhenItsObjectIsActivatedAndEndsOnceAtRest) {
  engine::Scene scene;
  GameObject& tile = scene.create_object("Tile");
  GameObject& helper = tile.create_child("Anim");
  GameObject& dent = helper.create_child(kSlidewayDentPath);
  // Switched off before the animator is added, so the activation further down is what starts the
  // clip.
  helper.set_active(false);
  Animator& animator = helper.add_component<Animator>();
  animator.set_clips(build_slideway_animation_clips());
  int ends = 0;
  // As SlidewayAnimationHelper does: report, then remove its own object.
  animator.on_event(kSlidewayAnimationSuccessEvent, [&] {
    ++ends;
    scene.destroy(helper);
  });
  scene.load();
  for (int i = 0; i < 30; ++i) scene.run_frame(1.0 / 60);
  EXPECT_EQ(ends, 0) << "nothing plays while the child is inactive";
  EXPECT_EQ(dent.transform().local_scale(), Vec3(1));

  helper.set_active(true);
  // Both minimums start at the rest values, so they change only if the dent really goes below
  // them.
  float lowest = 1;
  float min_y_scale = 1;
  // The tile losing its child is the sign that the clip ended and the helper is gone; the frame
  // cap keeps a clip without an end from looping here forever.
  while (tile.child_count() > 0 && scene.time().frame_count < 200) {
    scene.run_frame(1.0 / 60);
    // The helper and the dent below it may have been destroyed in this very frame, so `dent` must
    // not be read once the count is zero.
    if (tile.child_count() == 0) break;
    lowest = std::min(lowest, dent.transform().local_position().y);
    min_y_scale = std::min(min_y_scale, dent.transform().local_scale().y);
  }
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(tile.child_count(), 0u);
  EXPECT_LT(lowest, 0) << "pressed down";
  EXPECT_LT(min_y_scale, 0.8f);
  // With the animator gone, more frames must not bring a second end.
  for (int i = 0; i < 30; ++i) scene.run_frame(1.0 / 60);
  EXPECT_EQ(ends, 1);
}

TEST(SlidewayClipsTest, TheDentEndsAtItsRestPoseWithItsEventAtTheEnd) {
  // Height and scale both differ from a plain zero and one, which shows that the clip takes its
  // pose from the argument.
  const SlidewayDentRest rest{{0, 0.2f, 0}, {0.9f, 1, 0.9f}};
  const engine::ClipTable table = build_slideway_animation_clips(rest);
  ASSERT_EQ(table.count(0), 1u);
  const engine::AnimationClip& dent = table.at(0);
  ASSERT_EQ(dent.events.size(), 1u);
  EXPECT_EQ(dent.events[0].time, dent.duration);
  for (const engine::AnimationTrack& track : dent.tracks) {
    EXPECT_EQ(track.path, kSlidewayDentPath);
    const Vec3 expected =
        track.property == engine::AnimatedProperty::local_scale ? rest.scale : rest.position;
    // Starting and ending on the rest pose means the tile does not jump when the helper appears or
    // is removed.
    EXPECT_EQ(track.sample(0), expected);
    EXPECT_EQ(track.sample(dent.duration), expected);
  }
}

}  // namespace
}  // namespace pondrix
