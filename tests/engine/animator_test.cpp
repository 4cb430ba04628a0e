/*
 * Exercises the animator with three small hand-made clips whose poses can be worked out on paper.
 * The fixture binds the named events to a journal, so a test can check which fired, how often and
 * in what order, while transforms show how far a clip has played. Tests set a state, advance the
 * scene by chosen frame lengths and compare. Most use steps of an eighth of a second, which binary
 * floating point holds exactly, so key times are hit without drift.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Clip 1: "Body/Top" moves (0,0,0) -> (2,0,0) over the first second, then up to (2,4,0) by 2 s;
// events given out of order. Clip 2 loops every 0.5 s with an event at 0.25. Clip 3 scales the
// animator's own object.
ClipTable test_clips() {
  ClipTable table;
  AnimationClip walk;
  walk.name = "walk";
  walk.duration = 2;
  walk.add_track("Body/Top", AnimatedProperty::local_position,
                 {{0, {0, 0, 0}}, {1, {2, 0, 0}}, {2, {2, 4, 0}}});
  walk.add_event(2, "end");
  walk.add_event(0.1f, "a");
  walk.add_event(0.3f, "c");
  walk.add_event(0.2f, "b");
  walk.add_event(5, "late");  // past the end: fires at the end, after "end"
  table.emplace(1, walk);
  AnimationClip spin;
  spin.name = "spin";
  spin.duration = 0.5f;
  spin.loop = true;
  // An empty path addresses the object that carries the animator.
  spin.add_track("", AnimatedProperty::local_euler_angles, {{0, {0, 0, 0}}, {0.5f, {0, 180, 0}}});
  spin.add_event(0.25f, "tick");
  table.emplace(2, spin);
  AnimationClip grow;
  grow.name = "grow";
  grow.duration = 1;
  grow.add_track("", AnimatedProperty::local_scale, {{0, {1, 1, 1}}, {1, {3, 3, 3}}});
  table.emplace(3, grow);
  return table;
}

class AnimatorTest : public pondrix::testing_support::SceneFixture {
 protected:
  void SetUp() override {
    root = &scene->create_object("Mesh");
    // Matches the path "Body/Top" in the walk clip, counted from the animator's object.
    top = &root->create_child("Body").create_child("Top");
    animator = &root->add_component<Animator>();
    animator->set_clips(test_clips());
    for (const char* name : {"a", "b", "c", "end", "late", "tick"}) {
      // The name is captured by value; as a string literal it outlives every handler.
      animator->on_event(name, [this, name] { journal.push_back(name); });
    }
    scene->load();
  }
  [[nodiscard]] Vec3 top_position() const { return top->transform().local_position(); }

  GameObject* root = nullptr;
  GameObject* top = nullptr;
  Animator* animator = nullptr;
  Journal journal;
};

TEST_F(AnimatorTest, TracksInterpolateLinearlyBetweenKeysOnChildPaths) {
  animator->set_state(1);
  struct Sample {
    double at;
    Vec3 expected;
  };
  const Sample samples[] = {
      {0.25, {0.5, 0, 0}}, {0.5, {1, 0, 0}}, {1, {2, 0, 0}}, {1.5, {2, 2, 0}},
      {2, {2, 4, 0}},      {3, {2, 4, 0}},  // a clip that does not loop holds its last pose
  };
  double now = 0;
  for (const Sample& s : samples) {
    // Sample times are absolute, so only the gap since the last one is played. At 1.5 s the clip
    // is halfway between (2,0,0) and (2,4,0), hence (2,2,0).
    run_for(s.at - now, 0.125);
    now = s.at;
    EXPECT_NEAR(glm::distance(top_position(), s.expected), 0, 1e-5) << "at " << s.at;
  }
  EXPECT_TRUE(animator->clip_finished());
}

TEST_F(AnimatorTest, ALongFrameFiresEveryEventItPassesInTimeOrderOnce) {
  animator->set_state(1);
  frames(1, 1.0 / 3.0);
  EXPECT_EQ(journal, (Journal{"a", "b", "c"}));
  // Carries the clip from 0.33 to 0.67 s, a stretch without events; a pass that looked back would
  // repeat the earlier ones.
  frames(1, 1.0 / 3.0);
  EXPECT_EQ(journal, (Journal{"a", "b", "c"}));
  // One frame now covers 33 s of clip time, far past the end at 2 s. The remaining two frames show
  // that a finished clip stays silent.
  animator->speed = 100;
  frames(3, 1.0 / 3.0);
  EXPECT_EQ(journal, (Journal{"a", "b", "c", "end", "late"}));
}

TEST_F(AnimatorTest, LoopingClipsFireOncePerPass) {
  struct Case {
    float speed;
    double frame;
    int frame_count;
    int ticks;
  };
  // The third row plays 4 s of a half-second loop, so 8 passes with one tick each, although a
  // single frame spans 1.33 s, more than two passes.
  const Case cases[] = {
      {1, 1.0 / 60, 60, 2},  // 1 s: passes at 0.25 and 0.75
      {1, 0.3, 5, 3},        // 1.5 s in long frames: 0.25, 0.75, 1.25
      {4, 1.0 / 3.0, 3, 8},  // 4 s of clip time, several passes per frame
      {0, 1.0 / 60, 60, 0},  // speed 0 holds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " frame " << c.frame);
    journal.clear();
    animator->speed = c.speed;
    // Setting the state that is already playing does nothing, so each case goes through 0, which
    // has no clip, to make the loop start afresh.
    animator->set_state(0);
    animator->set_state(2);
    frames(c.frame_count, c.frame);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "tick"), c.ticks);
  }
}

TEST_F(AnimatorTest, TheSameStateDoesNotRestartAnotherDoesAndOneWithoutAClipStops) {
  animator->set_state(1);
  run_for(0.5, 0.125);
  animator->set_state(1);
  run_for(0.25, 0.125);
  // 0.5 + 0.25 s at 2 units a second gives 1.5; a restart would have given 0.5.
  EXPECT_NEAR(top_position().x, 1.5, 1e-5) << "kept playing";
  animator->set_state(3);
  run_for(0.5, 0.125);
  EXPECT_NEAR(root->transform().local_scale().x, 2, 1e-5) << "started from its beginning";
  animator->set_state(7);  // no clip
  run_for(1, 0.125);
  EXPECT_EQ(animator->current_clip(), nullptr);
  EXPECT_NEAR(root->transform().local_scale().x, 2, 1e-5) << "pose left as it was";
  // Changing clips does not undo the old one: the walk's child also stays where it was left.
  EXPECT_NEAR(top_position().x, 1.5, 1e-5);
}

TEST_F(AnimatorTest, AHandlerThatChangesTheStateEndsThePassThere) {
  // Added next to the fixture's handler for the same event, not in its place, which is why the
  // journal still receives its "a".
  animator->on_event("a", [this] { animator->set_state(3); });
  animator->set_state(1);
  frames(1, 1.0 / 3.0);
  EXPECT_EQ(journal, (Journal{"a"})) << "b and c belong to a clip no longer playing";
  run_for(0.5, 0.125);
  EXPECT_EQ(animator->current_clip()->name, "grow");
  // Half a second of growing from 1 to 3 gives 2. Had the rest of the long frame, about 0.23 s,
  // gone to the new clip, it would be near 2.47.
  EXPECT_NEAR(root->transform().local_scale().x, 2, 1e-5) << "the new clip started next frame";
}

TEST_F(AnimatorTest, HandlersMayDestroyTheAnimatorsObject) {
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "at once" : "deferred");
    GameObject& o = scene->create_object("Dent");
    Animator& a = o.add_component<Animator>();
    // This object has no Body/Top child, so the walk's track moves nothing; only its events matter
    // here.
    a.set_clips(test_clips());
    int ends = 0;
    a.on_event("end", [&] {
      ++ends;
      // The immediate branch removes the animator while its event pass is still running, with
      // "late" due right after "end".
      immediate ? scene->destroy_immediate(o) : scene->destroy(o);
    });
    a.set_state(1);
    EXPECT_NO_FATAL_FAILURE(run_for(3, 0.25));
    EXPECT_EQ(ends, 1);
    // Looked up by name, because the references `o` and `a` no longer refer to living objects.
    EXPECT_EQ(scene->find("Dent"), nullptr);
  }
}

TEST_F(AnimatorTest, DisabledItHoldsItsPoseEnabledAgainItStartsTheClipOver) {
  animator->set_state(3);
  run_for(0.5, 0.125);
  animator->set_enabled(false);
  run_for(1, 0.125);
  EXPECT_NEAR(root->transform().local_scale().x, 2, 1e-5);
  animator->set_enabled(true);
  run_for(0.25, 0.125);
  // 0.25 s from the start gives 1.5; resuming at the old place would have given 2.5.
  EXPECT_NEAR(root->transform().local_scale().x, 1.5, 1e-5);
  // Deactivating its object does the same.
  root->set_active(false);
  root->set_active(true);
  run_for(0.25, 0.125);
  EXPECT_NEAR(root->transform().local_scale().x, 1.5, 1e-5);
}

TEST_F(AnimatorTest, UnscaledTimeRunsWhileTheGameIsPaused) {
  animator->set_state(3);
  scene->set_time_scale(0);
  run_for(0.5, 0.125);
  // Compared exactly, since no scaled time has passed and the clip is still on its first key.
  EXPECT_EQ(root->transform().local_scale().x, 1);
  animator->unscaled_time = true;
  run_for(0.5, 0.125);
  EXPECT_NEAR(root->transform().local_scale().x, 2, 1e-5);
}

TEST_F(AnimatorTest, AStateSetByATweensCompletionPlaysInTheSameFrame) {
  // The tween service runs before the animators, whichever was used first.
  tween_local_move(*top, {0, 0, 1}, 0.25).on_complete([this] { animator->set_state(3); });
  run_for(0.25, 0.125);
  // The tween completes in the second frame, and the clip already plays that frame's 0.125 s: 1 +
  // 2 * 0.125 = 1.25. Started a frame later, the scale would still be 1.
  EXPECT_NEAR(root->transform().local_scale().x, 1.25, 1e-5);
}

TEST_F(AnimatorTest, MissingHandlersAndPathsAreLoggedNotFatal) {
  AnimationClip clip;
  clip.name = "broken";
  clip.duration = 0.1f;
  // Neither this path nor the event below has anything to bind to; the clip still has to run
  // through and only leave log lines.
  clip.add_track("No/Such", AnimatedProperty::local_position, {{0, {1, 1, 1}}});
  clip.add_event(0.1f, "unbound");
  ClipTable table;
  table.emplace(4, clip);
  animator->set_clips(table);
  animator->set_state(4);
  run_for(0.5);
  EXPECT_TRUE(log.contains("No/Such"));
  EXPECT_TRUE(log.contains("unbound"));
}

TEST_F(AnimatorTest, TemplateCopiesShareClipsAndBindTheirOwnHandlers) {
  GameObject& tpl = scene->create_template("Tile");
  tpl.set_active(false);
  tpl.create_child("Body").create_child("Top");
  Animator& original = tpl.add_component<Animator>();
  original.set_clips(test_clips());
  // Set on the template before copying; the copy is never given a state itself, so its playing
  // shows that the state is carried over.
  original.set_state(1);
  original.on_event("end", [this] { journal.push_back("template handler"); });
  GameObject& copy = scene->instantiate(tpl);
  Animator* a = copy.get_component<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->clips(), original.clips()) << "shared, not copied";
  a->on_event("end", [this] { journal.push_back("copy handler"); });
  // Activated only after its handler is bound, so no event can pass unheard.
  copy.set_active(true);
  run_for(2.5, 0.25);
  // The template's handler is absent: handlers stay with the animator they were bound to, while
  // the clips are shared.
  EXPECT_EQ(journal, (Journal{"copy handler"}));
  EXPECT_EQ(copy.find("Body/Top")->transform().local_position(), Vec3(2, 4, 0));
}

}  // namespace
}  // namespace engine
