// The small components around the piece: background looks, the trail, the glued decoration and
// self-destroying effects.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/soft_body.h"
#include "engine/render/trail_renderer.h"
#include "play/camera_follow_helper.h"
#include "play/lock_on_sensor_motion.h"
#include "play/particle_system_auto_destory.h"
#include "play/tail.h"
#include "tests/support/scene_fixture.h"

namespace pondrix {
namespace {

class PlayEffectsTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override { EventController::Clear(); }
  void TearDown() override {
    SceneFixture::TearDown();
    EventController::Clear();
  }
};

TEST_F(PlayEffectsTest, TheBackgroundDrawsFromItsLooksAtCreationAndOnEachReturnToTheMainScreen) {
  // Each round builds its own scene and helper instead of using the fixture's, so the looks and
  // the material drawn in one round do not carry over into the next.
  for (const int looks : {0, 1, 3}) {
    engine::Scene s;
    engine::GameObject& rig = s.create_object("CameraRig");
    auto& plane = rig.create_child("Plane").add_component<engine::MeshRenderer>();
    const engine::MaterialPtr laid_out = engine::make_material({0, 0, 0, 1});
    plane.set_shared_material(laid_out);
    auto& helper = rig.add_component<CameraFollowHelper>();
    for (int i = 0; i < looks; ++i) helper.Materials.push_back(engine::make_material({1, 0, 0, 1}));
    // A fixed seed makes the draws repeatable. Sixty even draws from three looks miss one of them
    // with a chance of about 3 * (2/3)^60, less than one in a billion, so the count below can
    // demand every look.
    helper.seed(7);
    s.load();
    EXPECT_EQ(CameraFollowHelper::Instance(), &helper);

    // Materials are told apart by address, because all the looks have the same red colour.
    std::set<engine::Material*> drawn;
    for (int i = 0; i < 60; ++i) {
      EventController::SendMessage(Game_State::Enter_Main);
      drawn.insert(plane.shared_material().get());
    }
    if (looks == 0) {
      EXPECT_EQ(plane.shared_material(), laid_out) << "no looks: the plane keeps its material";
      continue;
    }
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(looks)) << looks << " looks";
    for (engine::Material* m : drawn) {
      EXPECT_TRUE(std::any_of(helper.Materials.begin(), helper.Materials.end(),
                              [m](const engine::MaterialPtr& p) { return p.get() == m; }));
    }

    helper.set_enabled(false);
    const engine::MaterialPtr before = plane.shared_material();
    for (int i = 0; i < 20; ++i) EventController::SendMessage(Game_State::Enter_Main);
    EXPECT_EQ(plane.shared_material(), before) << "a disabled helper hears nothing";
    EventController::Clear();
  }
}

TEST_F(PlayEffectsTest, TheTrailShowsFromInGameUntilInMain) {
  engine::GameObject& piece = scene->create_object("Trail");
  auto& trail = piece.add_component<engine::TrailRenderer>();
  piece.add_component<Tail>();
  trail.set_enabled(false);
  scene->load();
  // The rows run in sequence on one trail that starts switched off. Game_Over and Enter_Main
  // expect it on because they leave it as In_Game set it, and the last row checks that it comes
  // back after In_Main hid it.
  const std::pair<Game_State, bool> cases[] = {
      {Game_State::Enter_Game, false}, {Game_State::In_Game, true},  {Game_State::Game_Over, true},
      {Game_State::Enter_Main, true},  {Game_State::In_Main, false}, {Game_State::In_Game, true},
  };
  for (const auto& [state, on] : cases) {
    EventController::SendMessage(state);
    EXPECT_EQ(trail.enabled(), on) << "after state " << static_cast<int>(state);
  }
}

TEST_F(PlayEffectsTest, TheDecorationRidesTheWobblingSurface) {
  engine::GameObject& body = scene->create_object("Body");
  auto& soft = body.add_component<engine::SoftBody>();
  soft.height = 1;
  auto& sensor = body.add_component<engine::SoftBodySensor>();
  engine::GameObject& hat = body.create_child("Hat");
  // The hat sits at the top of a soft body of height 1, and this local position is the rest point
  // the glue is expected to keep.
  hat.transform().set_local_position({0, 1, 0});
  auto& glue = hat.add_component<LockOnSensorMotion>();
  glue.m_sensor = engine::Handle<engine::SoftBodySensor>(sensor);
  scene->load();
  frames(2);
  EXPECT_EQ(glue.init_local_position(), engine::Vec3(0, 1, 0));

  // A quick move makes the soft top lag behind; the hat goes where the sensor says.
  body.transform().set_position({2, 0, 0});
  frames(1);
  const engine::Vec3 shown = hat.transform().position();
  EXPECT_LT(shown.x, 2.0f) << "the top lags behind the move";
  // The body stands at (2, 0, 0), so the undisturbed rest point is (2, 1, 0) in the world. The
  // sensor turns that point into the displaced one, and the hat must match it.
  EXPECT_NEAR(glm::distance(shown, sensor.displaced_position({2, 1, 0})), 0, 1e-4f);

  // At rest again, the hat sits on its rest point under the turned parent.
  body.transform().set_euler_angles({0, 0, 90});
  // Five seconds let the wobble die down before the hat is compared with its rest point. The
  // quarter turn about z carries (0, 1, 0) to (-1, 0, 0), which puts that point at (1, 0, 0).
  run_for(5);
  const engine::Vec3 rest =
      engine::Vec3(2, 0, 0) + body.transform().rotation() * engine::Vec3(0, 1, 0);
  EXPECT_NEAR(glm::distance(hat.transform().position(), rest), 0, 1e-3f);

  glue.m_sensor.reset();
  body.transform().set_position({5, 0, 0});
  // One frame is enough here because no lag is expected: the hat must follow the jump to x = 5 at
  // once, whereas the sensor made it trail behind after the first move.
  frames(1);
  EXPECT_NEAR(
      glm::distance(hat.transform().position(),
                    engine::Vec3(5, 0, 0) + body.transform().rotation() * engine::Vec3(0, 1, 0)),
      0, 1e-4f)
      << "without a sensor the rest point is used";
}

TEST_F(PlayEffectsTest, AOneShotEffectCopyDestroysItselfWhenItsParticlesEnd) {
  engine::GameObject& effect = scene->create_template("Effect");
  auto& system = effect.add_component<engine::ParticleSystem>();
  // The burst comes at the start, and even a particle born at the end of the 0.2 s duration would
  // be gone by 0.2 + 0.3 = 0.5 s. The one-second run below therefore leaves ample time for the
  // system to stop.
  system.bursts.push_back({0, 10});
  system.duration = 0.2f;
  system.start_lifetime = 0.3f;
  effect.add_component<ParticleSystemAutoDestory>();
  scene->load();

  // A handle can still be tested after its object is destroyed, which the last checks need; a
  // plain pointer would dangle.
  engine::Handle<engine::GameObject> copy(scene->instantiate(effect));
  frames(2);
  // The copy must survive its first frames and have live particles, otherwise a copy destroyed too
  // early would also pass the check after the run.
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->get_component<engine::ParticleSystem>()->particles().empty());
  run_for(1);
  EXPECT_FALSE(copy) << "destroyed once the system stopped";
  EXPECT_NE(scene->find_template("Effect"), nullptr) << "the template stays";
}

}  // namespace
}  // namespace pondrix
