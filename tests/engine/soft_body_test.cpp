/*
 * Checks how a soft body displaces points when its object moves, read through a sensor on a child.
 * The fixture moves the parent object and measures the displacement of the point one kUp above it,
 * while a second component reads the same point during its own late update. Exact comparisons are
 * used where nothing may move, bounds and tolerances where the motion swings.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/soft_body.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

// Reads the body in its late update, before the body's own late update (it is enabled first).
class Reader : public Component {
 public:
  SoftBodySensor* sensor = nullptr;
  Vec3 seen{0};

 protected:
  void on_late_update() override {
    seen = sensor->displaced_position(transform().position() + kUp);
  }
};

class SoftBodyTest : public pondrix::testing_support::SceneFixture {
 protected:
  void SetUp() override {
    piece = &scene->create_object("Piece");
    GameObject& mesh = piece->create_child("Mesh");
    reader = &mesh.add_component<Reader>();
    // Must be added after the reader: the order decides whose late update comes first.
    body = &mesh.add_component<SoftBody>();
    GameObject& hat = mesh.create_child("Hat");
    sensor = &hat.add_component<SoftBodySensor>();
    reader->sensor = sensor;
    scene->load();
  }
  [[nodiscard]] Vec3 top() const { return piece->transform().position() + kUp; }
  // Displacement of the top point alone; for motion towards +x, a negative x means it trails
  // behind.
  [[nodiscard]] Vec3 lag() const { return sensor->displaced_position(top()) - top(); }

  GameObject* piece = nullptr;
  SoftBody* body = nullptr;
  SoftBodySensor* sensor = nullptr;
  Reader* reader = nullptr;
};

TEST_F(SoftBodyTest, LagsWhenTheObjectSetsOffOvershootsWhenItStopsThenSettles) {
  frames(10);
  EXPECT_EQ(lag(), Vec3(0)) << "at rest nothing moves";
  tween_move(*piece, {3, 0, 0}, 0.5);
  float most_behind = 0;
  float most_ahead = 0;
  float longest = 0;
  for (int i = 0; i < 30; ++i) {  // while sliding
    frames(1);
    most_behind = std::min(most_behind, lag().x);
    longest = std::max(longest, glm::length(lag()));
    const Vec3 base = piece->transform().position();
    EXPECT_EQ(sensor->displaced_position(base), base) << "the base stays put";
  }
  for (int i = 0; i < 30; ++i) {  // after the stop
    frames(1);
    most_ahead = std::max(most_ahead, lag().x);
    longest = std::max(longest, glm::length(lag()));
  }
  EXPECT_LT(most_behind, -0.05f);
  EXPECT_GT(most_ahead, 0.05f);
  // The slack covers float rounding at the limit.
  EXPECT_LE(longest, body->max_offset + 1e-5f);
  run_for(3);
  EXPECT_LT(glm::length(lag()), 1e-3f);
}

TEST_F(SoftBodyTest, AReaderBeforeTheBodyGetsThisFramesStep) {
  tween_move(*piece, {3, 0, 0}, 0.5);
  for (int i = 0; i < 20; ++i) {
    frames(1);
    // Exact equality: had the body stepped only in its own late update, the reader would have seen
    // the previous frame's displacement.
    EXPECT_EQ(reader->seen, sensor->displaced_position(top())) << "frame " << i;
  }
}

TEST_F(SoftBodyTest, MovesWhilePausedOrAfterAResetAreNoShove) {
  scene->set_time_scale(0);
  // Moved while game time stands still; the jump of 5 must not turn into a shove when time runs
  // again.
  piece->transform().set_position({5, 0, 0});
  frames(5);
  scene->set_time_scale(1);
  frames(1);
  EXPECT_EQ(lag(), Vec3(0));
  piece->transform().set_position({-5, 0, 0});
  // Comes after the move, so the jump of 10 is forgotten before the next frame.
  body->reset();
  frames(1);
  EXPECT_EQ(lag(), Vec3(0));
}

TEST_F(SoftBodyTest, ASensorReadsItsBodyOrTheNearestAboveItOrNone) {
  GameObject& loose = scene->create_object("Loose");
  SoftBodySensor& lonely = loose.add_component<SoftBodySensor>();
  EXPECT_EQ(lonely.body(), nullptr);
  // With no body, the point comes back unchanged.
  EXPECT_EQ(lonely.displaced_position({1, 2, 3}), Vec3(1, 2, 3));
  EXPECT_EQ(sensor->body(), body) << "found on an ancestor";
  lonely.set_body(body);
  EXPECT_EQ(lonely.body(), body);

  // A template copy's sensor reads the copy's body, not the template's.
  GameObject& tpl = scene->create_template("Jelly");
  tpl.add_component<SoftBody>();
  tpl.create_child("Eye").add_component<SoftBodySensor>();
  GameObject& copy = scene->instantiate(tpl);
  SoftBodySensor* copied = copy.find("Eye")->get_component<SoftBodySensor>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->body(), copy.get_component<SoftBody>());
  tween_move(copy, {2, 0, 0}, 0.3);
  frames(5);
  const Vec3 up = copy.transform().position() + kUp;
  // Only the copy was moved, so a sensor tied to the template's body would show no displacement.
  EXPECT_NE(copied->displaced_position(up), up);
}

}  // namespace
}  // namespace engine
