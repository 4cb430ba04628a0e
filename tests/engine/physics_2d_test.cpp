#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/physics/trigger_listener.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

class Recorder2D : public Component, public TriggerListener2D {
 public:
  explicit Recorder2D(Journal* journal) : journal_(journal) {}

  void on_trigger_enter_2d(Collider2D& other) override { note("enter", other); }
  void on_trigger_exit_2d(Collider2D& other) override { note("exit", other); }

 private:
  void note(const char* what, Collider2D& other) {
    journal_->push_back(game_object().name() + " " + what + " " + other.game_object().name());
  }
  Journal* journal_;
};

// Sweeps its object along x between two ends at `speed` canvas units per second, turning at each
// end, in the frame update (as an animation does).
class Sweeper : public Component {
 public:
  float from = 0;
  float to = 0;
  float speed = 0;

 protected:
  void on_update() override {
    Vec3 p = transform().position();
    p.x += speed * time().delta_time;
    if (p.x >= to || p.x <= from) {
      p.x = std::clamp(p.x, from, to);
      speed = -speed;
    }
    transform().set_position(p);
  }
};

// A result-screen style row: zones 100 units wide side by side (named after their multipliers)
// and a thin pointer that moves over them.
class Physics2DTest : public pondrix::testing_support::SceneFixture {
 protected:
  static constexpr double kStep = 0.02;

  void SetUp() override {
    const char* names[] = {"2", "3", "5", "3b", "2b"};
    for (int i = 0; i < 5; ++i) {
      GameObject& zone = scene->create_object(names[i]);
      zone.transform().set_position({-200.0f + 100.0f * i, 40, 0});
      auto& rect = zone.add_component<Collider2D>();
      rect.size = {100, 60};
      rect.is_trigger = true;
    }
    pointer = &scene->create_object("Pointer");
    pointer->transform().set_position({-200, 40, 0});
    auto& rect = pointer->add_component<Collider2D>();
    rect.size = {8, 80};
    rect.is_body = true;
    pointer->add_component<Recorder2D>(&journal);
  }

  Journal journal;
  GameObject* pointer = nullptr;
};

TEST_F(Physics2DTest, PointerEntersEveryZoneItCrossesInOrder) {
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Pointer enter 2"}));
  journal.clear();

  pointer->transform().set_position({200, 40, 0});  // across the whole row within one step
  frames(1, kStep);
  EXPECT_EQ(journal,
            (Journal{"Pointer enter 3", "Pointer exit 2", "Pointer enter 5", "Pointer exit 3",
                     "Pointer enter 3b", "Pointer exit 5", "Pointer enter 2b", "Pointer exit 3b"}));
  EXPECT_EQ(scene->service<PhysicsWorld2D>().contact_count(), 1u);
}

// Swept by an animation at 60 and at 5 frames per second, the pointer meets the zones in the
// same order, and the zone it entered last is the one it stands in.
class Physics2DFrameRateTest : public Physics2DTest,
                               public ::testing::WithParamInterface<double> {};

TEST_P(Physics2DFrameRateTest, SweepSeesTheSameZonesAtAnyFrameRate) {
  auto& sweeper = pointer->add_component<Sweeper>();
  sweeper.from = -200;
  sweeper.to = 200;
  sweeper.speed = 1000;
  run_for(0.6, GetParam());  // to the far end and back to the middle
  frames(1, GetParam());     // the contacts of the last move
  const Journal expected = {"Pointer enter 2",  "Pointer enter 3",  "Pointer exit 2",
                            "Pointer enter 5",  "Pointer exit 3",   "Pointer enter 3b",
                            "Pointer exit 5",   "Pointer enter 2b", "Pointer exit 3b",
                            "Pointer enter 3b", "Pointer exit 2b",  "Pointer enter 5",
                            "Pointer exit 3b"};
  EXPECT_EQ(journal, expected);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, Physics2DFrameRateTest, ::testing::Values(1.0 / 60, 1.0 / 5));

// Which rectangles pair: a body on one side and a trigger on one side, placed by position,
// offset and scale.
TEST_F(Physics2DTest, PairsNeedABodyAndATrigger) {
  struct Case {
    const char* name;
    bool a_body, a_trigger, b_body, b_trigger;
    Vec2 b_offset;
    float b_scale;
    bool pairs;
  };
  // B stands 6 scaled units left of A with an offset of 3 scaled units to the right: its centre
  // is then 3 scaled units from A's.
  const Case cases[] = {
      {"body into trigger", true, false, false, true, {3, 0}, 1, true},
      {"trigger body into plain rect", true, true, false, false, {3, 0}, 1, true},
      {"two triggers", false, true, false, true, {3, 0}, 1, false},
      {"two plain bodies", true, false, true, false, {3, 0}, 1, false},
      {"offset moves the rect away", true, false, false, true, {30, 0}, 1, false},
      {"scale applies to offset and size", true, false, false, true, {3, 0}, 10, true},
  };
  frames(1, kStep);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    GameObject& a = scene->create_object("A");
    a.transform().set_position({1000, 0, 0});
    auto& ra = a.add_component<Collider2D>();
    ra.size = {10, 10};
    ra.is_body = c.a_body;
    ra.is_trigger = c.a_trigger;
    a.add_component<Recorder2D>(&journal);
    GameObject& b = scene->create_object("B");
    b.transform().set_position({1000 - 6 * c.b_scale, 0, 0});
    b.transform().set_local_scale({c.b_scale, c.b_scale, 1});
    auto& rb = b.add_component<Collider2D>();
    rb.size = {8, 8};
    rb.offset = c.b_offset;
    rb.is_body = c.b_body;
    rb.is_trigger = c.b_trigger;
    frames(1, kStep);
    EXPECT_EQ(journal, c.pairs ? Journal{"A enter B"} : Journal{});
    scene->destroy(a);
    scene->destroy(b);
    frames(1, kStep);
  }
}

// Destroyed zones end their contacts silently; a pointer whose element is hidden leaves.
TEST_F(Physics2DTest, DestroyedAndHiddenRects) {
  frames(1, kStep);
  journal.clear();
  scene->destroy(*scene->find("2"));
  frames(2, kStep);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(scene->service<PhysicsWorld2D>().contact_count(), 0u);

  pointer->transform().set_position({-100, 40, 0});
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Pointer enter 3"}));
  journal.clear();
  scene->find("3")->set_active(false);
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Pointer exit 3"}));
}

}  // namespace
}  // namespace engine
