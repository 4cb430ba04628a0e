#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_listener.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Writes "<own object> enter|exit <other object>" for each callback; counts stays.
class Recorder : public Component, public TriggerListener {
 public:
  explicit Recorder(Journal* journal) : journal_(journal) {}
  std::function<void(Collider&)> then;  // runs after an enter is noted
  int stays = 0;

  void on_trigger_enter(Collider& other) override {
    note("enter", other);
    if (then) then(other);
  }
  void on_trigger_stay(Collider&) override { ++stays; }
  void on_trigger_exit(Collider& other) override { note("exit", other); }

 private:
  void note(const char* what, Collider& other) {
    journal_->push_back(game_object().name() + " " + what + " " + other.game_object().name());
  }
  Journal* journal_;
};

// Moves its object along x at `speed` units per second in the frame update, as a tween would.
class Mover : public Component {
 public:
  float goal = 0;
  float speed = 20;

 protected:
  void on_update() override {
    Vec3 p = transform().position();
    const float step = speed * time().delta_time;
    p.x = goal > p.x ? std::min(goal, p.x + step) : std::max(goal, p.x - step);
    transform().set_position(p);
  }
};

// A row of slideway tiles T0..T6 along x (triggers on layer 12, as the board builds them) with
// rows of tiles beside it (A* at z = 1, B* at z = -1), and the piece on T0: a sphere of radius
// 0.3 at y = 0.5 and a kinematic body.
class TriggerTest : public pondrix::testing_support::SceneFixture {
 protected:
  static constexpr double kStep = 0.02;  // one frame, one physics step

  void SetUp() override {
    for (int x = 0; x <= 6; ++x) {
      tiles.push_back(&tile("T" + std::to_string(x), x, 0));
      tile("A" + std::to_string(x), x, 1);
      tile("B" + std::to_string(x), x, -1);
    }
    piece = &scene->create_object("Piece");
    auto& sphere = piece->add_component<SphereCollider>();
    sphere.center = {0, 0.5f, 0};
    sphere.radius = 0.3f;
    body = &piece->add_component<Rigidbody>();
    recorder = &piece->add_component<Recorder>(&journal);
  }

  GameObject& tile(const std::string& name, int x, int z) {
    GameObject& o = scene->create_object(name);
    o.set_layer(12);
    o.set_tag("Items");
    o.transform().set_position({float(x), 0, float(z)});
    auto& box = o.add_component<BoxCollider>();
    box.center = {0, 0.5f, 0};
    box.is_trigger = true;
    return o;
  }

  // Runs one step so the piece stands in T0, then forgets that enter.
  void settle() {
    frames(1, kStep);
    ASSERT_EQ(journal, (Journal{"Piece enter T0"}));
    journal.clear();
  }

  // What the piece hears crossing the row from tile `from` to tile `to`.
  static Journal crossing(int from, int to) {
    Journal j;
    const int dir = to > from ? 1 : -1;
    for (int x = from; x != to; x += dir) {
      j.push_back("Piece enter T" + std::to_string(x + dir));
      j.push_back("Piece exit T" + std::to_string(x));
    }
    return j;
  }

  PhysicsWorld& world() { return scene->service<PhysicsWorld>(); }

  Journal journal;
  std::vector<GameObject*> tiles;
  GameObject* piece = nullptr;
  Rigidbody* body = nullptr;
  Recorder* recorder = nullptr;
};

// However far the piece goes within one step, it enters every tile on its way, in the order it
// reaches them, leaves each one behind, and touches none of the tiles beside its path.
TEST_F(TriggerTest, OneStepCrossesEveryTileInOrder) {
  struct Case {
    int from;
    int to;
  };
  for (const Case c : {Case{0, 5}, Case{6, 1}, Case{2, 3}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    body->teleport({float(c.from), 0, 0});
    frames(1, kStep);
    journal.clear();
    piece->transform().set_position({float(c.to), 0, 0});
    frames(1, kStep);
    EXPECT_EQ(journal, crossing(c.from, c.to));
    EXPECT_EQ(world().contact_count(), 1u);
  }
}

// The same slide driven the way the game drives it (moved in the frame update, contacts after
// the physics steps), at a smooth and at a slow frame rate: at 5 frames per second the piece
// covers four cells between two physics steps.
class TriggerFrameRateTest : public TriggerTest, public ::testing::WithParamInterface<double> {};

TEST_P(TriggerFrameRateTest, SlideEntersTheSameTilesAtAnyFrameRate) {
  Mover& mover = piece->add_component<Mover>();
  run_for(0.2, GetParam());
  ASSERT_EQ(journal, (Journal{"Piece enter T0"}));
  journal.clear();
  mover.goal = 5;
  run_for(1.0, GetParam());
  EXPECT_EQ(piece->transform().position().x, 5.0f);
  EXPECT_EQ(journal, crossing(0, 5));
  mover.goal = 3;
  journal.clear();
  run_for(1.0, GetParam());
  EXPECT_EQ(journal, crossing(5, 3));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, TriggerFrameRateTest,
                         ::testing::Values(1.0 / 60, 1.0 / 5, 1.0 / 3));

// Both sides hear each contact, the mover first; a collider on a child of the body reports to
// the body's object too; a contact that holds stays once per step.
TEST_F(TriggerTest, BothSidesHearEnterAndExitInPairs) {
  // The piece's collider moves to a child; the body and the recorder stay on the root.
  scene->destroy_immediate(*piece->get_component<SphereCollider>());
  GameObject& ball = piece->create_child("Ball");
  ball.add_component<SphereCollider>().center = {0, 0.5f, 0};
  ball.get_component<SphereCollider>()->radius = 0.3f;
  for (int i = 0; i <= 2; ++i) tiles[i]->add_component<Recorder>(&journal);
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Piece enter T0", "T0 enter Ball"}));
  journal.clear();

  frames(10, kStep);
  EXPECT_EQ(recorder->stays, 10);
  EXPECT_EQ(tiles[0]->get_component<Recorder>()->stays, 10);

  piece->transform().set_position({2, 0, 0});
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Piece enter T1", "T1 enter Ball", "Piece exit T0", "T0 exit Ball",
                              "Piece enter T2", "T2 enter Ball", "Piece exit T1", "T1 exit Ball"}));
}

// A box on the piece whose top and bottom lie on the world grid's cell boundaries, as the tiles'
// do: one that only touches a tile is no contact, one a little into it is.
TEST_F(TriggerTest, ContactAtACellBoundaryNeedsMoreThanATouch) {
  scene->destroy_immediate(*piece->get_component<SphereCollider>());
  piece->add_component<BoxCollider>().center = {0, 0.5f, 0};
  struct Case {
    const char* name;
    float y;
    Journal heard;
  };
  const Case cases[] = {
      {"on top", 1, {}},
      {"a little into the top", 0.999f, {"Piece enter T0"}},
      {"below", -1, {}},
      {"a little into the bottom", -0.999f, {"Piece enter T0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    body->teleport({0, c.y, 0});
    frames(1, kStep);
    EXPECT_EQ(journal, c.heard);
    body->teleport({0, 10, 0});
    frames(1, kStep);
    journal.clear();
  }
}

TEST_F(TriggerTest, TeleportSkipsTheWayBetween) {
  settle();
  body->teleport({5, 0, 0});
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Piece exit T0", "Piece enter T5"}));
}

// A body that appears where triggers already stand enters them at once, without a sweep from
// wherever its object was before it took part.
TEST_F(TriggerTest, BodyThatStartsTakingPartIsTakenWhereItStands) {
  settle();
  body->set_enabled(false);
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Piece exit T0"}));
  journal.clear();
  piece->transform().set_position({4, 0, 0});
  frames(1, kStep);
  body->set_enabled(true);
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Piece enter T4"}));
}

// Colliders that stop taking part end their contacts with an exit; taking part again enters
// anew. Inactive tiles are never entered.
TEST_F(TriggerTest, DisabledAndInactiveCollidersTakeNoPart) {
  struct Case {
    const char* name;
    std::function<void()> stop;
    std::function<void()> resume;
  };
  const Case cases[] = {
      {"tile collider disabled",
       [this] { tiles[0]->get_component<BoxCollider>()->set_enabled(false); },
       [this] { tiles[0]->get_component<BoxCollider>()->set_enabled(true); }},
      {"tile deactivated", [this] { tiles[0]->set_active(false); },
       [this] { tiles[0]->set_active(true); }},
      {"piece collider disabled",
       [this] { piece->get_component<SphereCollider>()->set_enabled(false); },
       [this] { piece->get_component<SphereCollider>()->set_enabled(true); }},
  };
  settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.stop();
    frames(2, kStep);
    EXPECT_EQ(journal, (Journal{"Piece exit T0"}));
    journal.clear();
    c.resume();
    frames(2, kStep);
    EXPECT_EQ(journal, (Journal{"Piece enter T0"}));
    journal.clear();
  }

  recorder->set_enabled(false);
  piece->transform().set_position({1, 0, 0});
  frames(1, kStep);
  EXPECT_TRUE(journal.empty()) << "a disabled listener hears nothing";
  recorder->set_enabled(true);
  piece->transform().set_position({0, 0, 0});
  frames(1, kStep);
  journal.clear();

  tiles[1]->set_active(false);
  tiles[2]->get_component<BoxCollider>()->set_enabled(false);
  piece->transform().set_position({3, 0, 0});
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Piece exit T0", "Piece enter T3"}));
}

TEST_F(TriggerTest, DestroyedTileEndsItsContactSilently) {
  settle();
  scene->destroy(*tiles[0]);
  frames(2, kStep);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(world().contact_count(), 0u);
  piece->transform().set_position({1, 0, 0});
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Piece enter T1"}));
}

// A callback that takes a tile further along the sweep out of play (destroyed, marked for
// destruction, disabled or deactivated) cuts the rest of the step short for that tile alone: it
// is neither entered nor left.
enum class Removal { destroy_now, destroy_later, disable, deactivate };

class TriggerRemovalTest : public TriggerTest, public ::testing::WithParamInterface<Removal> {
 protected:
  void remove(GameObject& tile) {
    switch (GetParam()) {
      case Removal::destroy_now:
        scene->destroy_immediate(tile);
        break;
      case Removal::destroy_later:
        scene->destroy(tile);
        break;
      case Removal::disable:
        tile.get_component<BoxCollider>()->set_enabled(false);
        break;
      case Removal::deactivate:
        tile.set_active(false);
        break;
    }
  }
};

TEST_P(TriggerRemovalTest, CallbackRemovingATileAheadSkipsItOnly) {
  settle();
  recorder->then = [this](Collider& other) {
    if (other.game_object().name() == "T2") remove(*tiles[3]);
  };
  piece->transform().set_position({4, 0, 0});
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Piece enter T1", "Piece exit T0", "Piece enter T2", "Piece exit T1",
                              "Piece exit T2", "Piece enter T4"}));
  frames(1, kStep);
  EXPECT_EQ(journal.size(), 6u) << "nothing left over for the next step";
}

INSTANTIATE_TEST_SUITE_P(Removals, TriggerRemovalTest,
                         ::testing::Values(Removal::destroy_now, Removal::destroy_later,
                                           Removal::disable, Removal::deactivate));

// A body marked for destruction in one of its callbacks hears nothing more, and its contacts end.
TEST_F(TriggerTest, BodyDestroyedInItsCallbackHearsNoMore) {
  settle();
  recorder->then = [this](Collider& other) {
    if (other.game_object().name() == "T2") scene->destroy(*piece);
  };
  piece->transform().set_position({4, 0, 0});
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Piece enter T1", "Piece exit T0", "Piece enter T2"}));
  frames(1, kStep);
  EXPECT_EQ(world().contact_count(), 0u);
}

TEST_F(TriggerTest, ThrowingListenerIsLoggedAndOthersStillHear) {
  struct Thrower : Component, TriggerListener {
    void on_trigger_enter(Collider&) override { throw std::runtime_error("boom"); }
  };
  scene->destroy_immediate(*recorder);
  piece->add_component<Thrower>();
  recorder = &piece->add_component<Recorder>(&journal);
  settle();
  EXPECT_TRUE(log.contains("boom"));
  piece->transform().set_position({1, 0, 0});
  frames(1, kStep);
  EXPECT_EQ(journal, crossing(0, 1));
}

// With bodies on both sides the sweep follows their relative motion: a trigger that races past a
// resting body enters and leaves it, one that travels with the body stays in contact.
TEST_F(TriggerTest, TwoBodiesMeetOnTheirRelativeMotion) {
  GameObject& gate = scene->create_object("Gate");
  gate.transform().set_position({0, 0, 3});
  auto& box = gate.add_component<BoxCollider>();
  box.center = {0, 0.5f, 0};
  box.is_trigger = true;
  gate.add_component<Rigidbody>();
  piece->transform().set_position({0, 0, 3});
  frames(1, kStep);
  journal.clear();

  gate.transform().set_position({0, 0, 9});
  piece->transform().set_position({0, 0, 9});
  frames(1, kStep);
  EXPECT_TRUE(journal.empty());

  gate.transform().set_position({0, 0, 15});
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Piece exit Gate"}));
  journal.clear();

  gate.transform().set_position({0, 0, 4});  // through the piece at z = 9
  frames(1, kStep);
  EXPECT_EQ(journal, (Journal{"Piece enter Gate", "Piece exit Gate"}));
}

}  // namespace
}  // namespace engine
