/*
 * Checks how particle systems and trails change over simulated time inside a test scene. The
 * particle tests configure systems first and then let activation, scene loading or an explicit
 * simulate call start them, because playing picks up the settings of that moment. They then
 * advance the clock and compare the live particles, or the fate of the owning object, with numbers
 * worked out by hand. The trail tests share one moving object, set up and loaded before the test
 * body runs, and read the points its trail has laid.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

class ParticlesTest : public pondrix::testing_support::SceneFixture {
 protected:
  // The lifetime of 10 seconds outlasts the runs in these tests, so counts show what was emitted
  // unless a test shortens it.
  ParticleSystem& make(const std::string& name, GameObject* parent = nullptr) {
    GameObject& o = scene->create_object(name, parent);
    ParticleSystem& ps = o.add_component<ParticleSystem>();
    ps.start_lifetime = 10;
    return ps;
  }
};

// Cases that leave the duration alone rely on the default cycle: 8 per second yields 8 particles
// after one second and still 8 after two.
TEST_F(ParticlesTest, BurstsAndRateEmitTheirCounts) {
  struct Case {
    const char* name;
    std::function<void(ParticleSystem&)> set_up;
    double seconds;
    std::size_t expected;
  };
  const Case cases[] = {
      {"first burst at once",
       [](ParticleSystem& p) {
         // Listed out of time order on purpose: the burst at 0 must fire although a later one
         // comes first in the list.
         p.bursts = {{0.5f, 5}, {0, 10}};
       },
       0.25, 10},
      {"second burst when passed",
       [](ParticleSystem& p) {
         p.bursts = {{0.5f, 5}, {0, 10}};
       },
       0.75, 15},
      {"rate over a cycle", [](ParticleSystem& p) { p.rate_over_time = 8; }, 1, 8},
      {"no emission after a cycle that does not loop",
       [](ParticleSystem& p) { p.rate_over_time = 8; }, 2, 8},
      {"a looping burst once per cycle",
       [](ParticleSystem& p) {
         // Cycles start at 0, 0.5, 1 and 1.5, so 4 x 3 = 12 particles. The cycle that would begin
         // exactly at 2 seconds has not burst yet.
         p.looping = true;
         p.duration = 0.5f;
         p.bursts = {{0, 3}};
       },
       2, 12},
      {"capped",
       [](ParticleSystem& p) {
         p.bursts = {{0, 10}};
         p.max_particles = 7;
       },
       0.5, 7},
      {"dead particles leave",
       [](ParticleSystem& p) {
         // At 0.625 the first four are past their 0.25 second life, while the two from 0.5 are
         // 0.125 old and remain.
         p.bursts = {{0, 4}, {0.5f, 2}};
         p.start_lifetime = 0.25f;
       },
       0.625, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem& ps = make(c.name);
    c.set_up(ps);
    ps.game_object().set_active(false);  // settings take effect when it plays on activation
    ps.game_object().set_active(true);
    // A step of 0.125 is exact in binary, so the clock lands on the burst and cycle times without
    // rounding drift.
    run_for(c.seconds, 0.125);
    EXPECT_EQ(ps.particles().size(), c.expected);
    scene->destroy(ps.game_object());
  }
}

TEST_F(ParticlesTest, ALongStepFiresEachBurstOfEachCyclePassed) {
  ParticleSystem& once = make("Once");
  once.bursts = {{0.3f, 3}, {0.1f, 1}, {0.2f, 2}};
  ParticleSystem& loop = make("Loop");
  loop.looping = true;
  loop.duration = 0.5f;
  loop.bursts = {{0, 3}};
  scene->load();
  // One call covers the whole cycle, so the three bursts fall inside a single step and must come
  // out in time order: 1 + 2 + 3 = 6.
  once.simulate(1.0);
  // Two seconds hold four half-second cycles of 3 particles, giving 12, with the fifth cycle's
  // burst still due.
  loop.simulate(2.0);
  EXPECT_EQ(once.particles().size(), 6u);
  EXPECT_FALSE(once.is_emitting());
  EXPECT_EQ(loop.particles().size(), 12u);
  EXPECT_TRUE(loop.is_emitting());
  // A step too small to move the clock mid-cycle ends (and emits nothing).
  loop.simulate(0.3);  // the next cycle's burst
  // Adding 1e-18 to a clock near 0.3 rounds back to the same value, so a loop that waits for the
  // clock to advance would not finish. The count stays at 12 + 3 = 15.
  loop.simulate(1e-18);
  EXPECT_EQ(loop.particles().size(), 15u);
  // A particle of the burst at 0.1 is older than one of the burst at 0.3.
  EXPECT_GT(once.particles().front().age, once.particles().back().age);
}

TEST_F(ParticlesTest, TheSameSeedAndFramesGiveTheSameParticles) {
  // Speed and size are ranges and the cone has width, so the seed has several random draws to
  // influence.
  auto set_up = [](ParticleSystem& p, std::uint32_t seed) {
    p.seed = seed;
    p.cone_angle = 35;
    p.cone_radius = 0.2f;
    p.start_speed = {2, 4};
    p.start_size = {0.1f, 0.3f};
    p.rate_over_time = 30;
    p.gravity_modifier = 0.5f;
  };
  ParticleSystem& a = make("A");
  ParticleSystem& b = make("B");
  ParticleSystem& c = make("C");
  set_up(a, 7);
  set_up(b, 7);
  set_up(c, 8);
  scene->load();
  frames(40);
  auto positions = [](const ParticleSystem& p) {
    std::vector<Vec3> out;
    for (const Particle& q : p.particles()) out.push_back(q.position);
    return out;
  };
  // Two empty lists would compare equal, so the comparison below means something only once
  // particles exist.
  ASSERT_FALSE(a.particles().empty());
  EXPECT_EQ(positions(a), positions(b));
  EXPECT_NE(positions(a), positions(c));
}

TEST_F(ParticlesTest, ParticlesLeaveAlongTheForwardAxisAndFallWithGravity) {
  // Turned as the game's effects are, forward points up.
  ParticleSystem& ps = make("Up");
  ps.transform().set_local_position({1, 2, 3});
  ps.transform().set_local_euler_angles({-90, 0, 0});
  // With no cone angle the direction has no sideways spread, which lets x and z velocity be
  // checked against zero.
  ps.cone_angle = 0;
  ps.start_speed = 2;
  ps.gravity_modifier = 1;
  ps.bursts = {{0, 1}};
  scene->load();
  run_for(0.1, 0.0125);
  ASSERT_EQ(ps.particles().size(), 1u);
  const Particle& p = ps.particles()[0];
  EXPECT_NEAR(p.velocity.x, 0, 1e-5);
  EXPECT_NEAR(p.velocity.z, 0, 1e-5);
  // Gravity takes 9.81 x 0.1 = 0.981 from the starting 2, leaving about 1.019 upwards.
  EXPECT_NEAR(p.velocity.y, 2 - 9.81 * 0.1, 1e-3);
  EXPECT_GT(p.position.y, 2.1f);
  EXPECT_NEAR(p.position.x, 1, 1e-5);
  run_for(0.5, 0.0125);
  // After 0.6 seconds in total the speed is about 2 - 5.9 = -3.9.
  EXPECT_LT(ps.particles()[0].velocity.y, 0) << "falling by now";
}

TEST_F(ParticlesTest, ColourAndSizeFollowTheLifetime) {
  ParticleSystem& ps = make("Fade");
  ps.start_color = {1, 0.5f, 0, 0.8f};
  ps.start_size = 0.4f;
  ps.start_lifetime = 1;
  // The end values are factors on the start values. Halfway through life alpha is 0.8 x 0.5 = 0.4
  // and size is 0.4 x 1.5 = 0.6; an absolute end size of 2 would give 1.2 instead.
  ps.end_alpha = 0;
  ps.end_size = 2;
  ps.bursts = {{0, 3}};
  scene->load();
  run_for(0.5, 0.125);
  ASSERT_EQ(ps.particles().size(), 3u);
  for (const Particle& p : ps.particles()) {
    EXPECT_NEAR(p.color.a, 0.4f, 1e-5);
    EXPECT_EQ(Vec3(p.color), Vec3(1, 0.5f, 0));
    EXPECT_NEAR(p.size, 0.6f, 1e-5);
  }
}

// A one-shot effect with a longer-lived child system, as the game's arrival effect has.
TEST_F(ParticlesTest, DestroyOnStopWaitsForItsChildSystems) {
  ParticleSystem& root = make("Effect");
  root.duration = 0.25f;
  root.bursts = {{0, 3}};
  root.start_lifetime = 0.5f;
  // The root's own particles are gone at 0.5 seconds but the child's live until 1, so the check at
  // 0.75 falls between the two and the one at 1.25 after both.
  root.stop_action = ParticleSystem::StopAction::destroy;
  ParticleSystem& tail = make("拖尾", &root.game_object());
  tail.duration = 0.25f;
  tail.bursts = {{0, 2}};
  tail.start_lifetime = 1;
  scene->load();
  run_for(0.75);
  ASSERT_NE(scene->find("Effect"), nullptr);
  EXPECT_FALSE(root.is_alive(/*with_children=*/false));
  EXPECT_TRUE(root.is_alive());
  run_for(0.5);
  // Looked up by name, since the references root and tail do not outlive the destroyed objects.
  EXPECT_EQ(scene->find("Effect"), nullptr);
}

TEST_F(ParticlesTest, StopActionsRunOnceWhenTheSystemStops) {
  struct Case {
    ParticleSystem::StopAction action;
    bool exists;
    bool active;
  };
  const Case cases[] = {
      {ParticleSystem::StopAction::none, true, true},
      {ParticleSystem::StopAction::disable, true, false},
      {ParticleSystem::StopAction::destroy, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    ParticleSystem& ps = make("Looping");
    ps.looping = true;
    ps.rate_over_time = 20;
    ps.start_lifetime = 0.25f;
    ps.stop_action = c.action;
    scene->load();
    run_for(2);
    ASSERT_NE(scene->find("Looping"), nullptr) << "a looping system lives until stopped";
    ps.stop();
    // Stopping ends emission, and the remaining particles need up to 0.25 seconds to die before
    // the stop action can run.
    run_for(0.5);
    GameObject* o = scene->find("Looping");
    EXPECT_EQ(o != nullptr, c.exists);
    // With the destroy action ps is gone together with its object, so it may be used only when the
    // lookup succeeded. A disabled object is still found.
    if (o) {
      EXPECT_EQ(o->active_self(), c.active);
      EXPECT_FALSE(ps.is_alive());
      scene->destroy(*o);
      // Destruction takes effect in a frame, so one is run to keep the next round's lookup from
      // finding this object.
      frames(1);
    }
  }
}

TEST_F(ParticlesTest, PlayOnAwakeStartsOverEachActivation) {
  ParticleSystem& ps = make("Pooled");
  ps.bursts = {{0, 4}};
  scene->load();
  frames(3);
  EXPECT_EQ(ps.particles().size(), 4u);
  ps.game_object().set_active(false);
  ps.game_object().set_active(true);
  frames(3);
  // The first four would live for 10 seconds, so a restart that kept them would show eight.
  EXPECT_EQ(ps.particles().size(), 4u) << "cleared and burst again, not added to";
  ps.play();
  frames(3);
  EXPECT_EQ(ps.particles().size(), 4u) << "playing a system that plays changes nothing";
}

class TrailTest : public pondrix::testing_support::SceneFixture {
 protected:
  // Loading comes last so that the trail starts with these settings in place.
  void SetUp() override {
    piece = &scene->create_object("Piece");
    trail = &piece->add_component<TrailRenderer>();
    trail->time = 0.3f;
    trail->min_vertex_distance = 0.1f;
    scene->load();
  }
  GameObject* piece = nullptr;
  TrailRenderer* trail = nullptr;
};

TEST_F(TrailTest, LaysPointsBehindTheMovingObjectAfterTheTweensAndDropsOldOnes) {
  tween_move(*piece, {4, 0, 0}, 0.2);
  run_for(0.2);
  // A reference to the trail's own list, so the checks after the next run see its new contents.
  const auto& points = trail->points();
  ASSERT_GE(points.size(), 10u);
  for (std::size_t i = 1; i < points.size(); ++i) {
    EXPECT_GT(points[i].position.x, points[i - 1].position.x);
    EXPECT_GE(glm::distance(points[i].position, points[i - 1].position), 0.1f);
    EXPECT_GE(points[i].time, points[i - 1].time);
  }
  EXPECT_EQ(points.back().position, Vec3(4, 0, 0)) << "the tween's end, laid in the same frame";
  // The first point is at most 0.2 seconds old against a trail time of 0.3, so it has aged but not
  // yet dropped off.
  EXPECT_GT(trail->age_fraction(points.front()), 0);
  run_for(1);
  ASSERT_EQ(points.size(), 1u) << "at rest, one point where it stands";
  EXPECT_EQ(points[0].position, Vec3(4, 0, 0));

  trail->emitting = false;
  tween_move(*piece, {0, 0, 0}, 0.2);
  run_for(0.5);
  EXPECT_TRUE(trail->points().empty()) << "not emitting: everything falls off";
  // The head follows the object even while no points are laid.
  EXPECT_EQ(trail->head(), Vec3(0));
}

TEST_F(TrailTest, DisabledItForgetsItsPointsAndStartsAfreshWhereTheObjectIs) {
  tween_move(*piece, {4, 0, 0}, 0.2);
  run_for(0.1);
  // Switched off halfway through the 0.2 second move, so the tween goes on moving the object while
  // the trail is disabled.
  trail->set_enabled(false);
  EXPECT_TRUE(trail->points().empty());
  piece->transform().set_position({-5, 0, 2});
  run_for(0.5);
  piece->transform().set_position({-5, 0, 2});  // the tween has ended elsewhere meanwhile
  trail->set_enabled(true);
  frames(1);
  // A single point at the new place shows that no segment joins it to where the trail was switched
  // off.
  ASSERT_EQ(trail->points().size(), 1u);
  EXPECT_EQ(trail->points()[0].position, Vec3(-5, 0, 2));
  trail->clear();
  EXPECT_TRUE(trail->points().empty());
}

TEST_F(TrailTest, WidthAndColourTaperWithAge) {
  trail->width = 0.6f;
  trail->end_width = 0.2f;
  trail->color = {1, 1, 1, 1};
  trail->end_color = {1, 0, 0, 0};
  EXPECT_FLOAT_EQ(trail->width_at(0), 0.6f);
  // Halfway in age lies halfway between the widths: (0.6 + 0.2) / 2 = 0.4.
  EXPECT_FLOAT_EQ(trail->width_at(0.5f), 0.4f);
  EXPECT_EQ(trail->color_at(1), Vec4(1, 0, 0, 0));
}

}  // namespace
}  // namespace engine
