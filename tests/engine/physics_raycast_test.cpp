#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

constexpr int kGroundLayer = 11;
constexpr int kTileLayer = 12;
// Objects carry a layer number while queries take a mask, so the two forms are kept apart; masks
// combine with |, as in kGround | kTiles.
constexpr LayerMask kGround = layer_bit(kGroundLayer);
constexpr LayerMask kTiles = layer_bit(kTileLayer);

// Board cells as the game builds them: one unit per cell, a 1 x 1 x 1 box with its bottom at
// y = 0, under a common board root; ground cells solid on layer 11, tiles triggers on layer 12.
class RaycastTest : public pondrix::testing_support::SceneFixture {
 protected:
  // The scene is loaded with the bare board, so cells are added to a scene that is already
  // running.
  void SetUp() override {
    board = &scene->create_object("Board");
    scene->load();
  }

  // A cell at (x, z) reaches half a unit to either side and from y = 0 to 1, so its near face lies
  // 0.5 before its centre. The position is set in world space after parenting.
  GameObject& cell(const std::string& name, int x, int z, bool tile) {
    GameObject& o = board->create_child(name);
    o.set_layer(tile ? kTileLayer : kGroundLayer);
    if (tile) o.set_tag("Items");
    o.transform().set_position({static_cast<float>(x), 0, static_cast<float>(z)});
    auto& box = o.add_component<BoxCollider>();
    box.center = {0, 0.5f, 0};
    box.is_trigger = tile;
    return o;
  }

  PhysicsWorld& world() { return scene->service<PhysicsWorld>(); }

  // Name of the first object hit, or "" for none.
  std::string first(const Ray& ray, float max = 100, LayerMask mask = kAllLayers,
                    Triggers triggers = Triggers::include) {
    // Triggers count unless the caller says otherwise. A miss gives an empty string, so the
    // objects in a test need names of their own.
    const std::optional<RaycastHit> hit = world().raycast(ray, max, mask, triggers);
    return hit ? hit->collider->game_object().name() : "";
  }

  GameObject* board = nullptr;
};

TEST_F(RaycastTest, BoardDistancesMatchTheCellGeometry) {
  cell("Blocker", 0, 1, false);
  cell("Below", 0, 0, true);

  // A blocker in the next cell, seen from the piece's height.
  const auto side = world().raycast({{0, 0.5f, 0}, kForward}, 100, kGround);
  // The cell at z = 1 has its near face at 0.5. The ray starts inside the tile "Below", which the
  // ground mask leaves out.
  ASSERT_TRUE(side);
  EXPECT_FLOAT_EQ(side->distance, 0.5f);
  EXPECT_EQ(side->point, Vec3(0, 0.5f, 0.5f));
  EXPECT_EQ(side->normal, Vec3(0, 0, -1));

  // The landing ray finds the trigger tile below, only when it asks for triggers.
  const auto down = world().raycast({{0, 1.15f, 0}, -kUp}, 100, kTiles, Triggers::include);
  ASSERT_TRUE(down);
  // The tile's top is at y = 1, so a ray from 1.15 travels 0.15.
  EXPECT_NEAR(down->distance, 0.15f, 1e-6f);
  EXPECT_EQ(down->normal, kUp);
  EXPECT_FALSE(world().raycast({{0, 1.15f, 0}, -kUp}, 100, kTiles, Triggers::ignore));
}

// A ground cell with a different neighbour in each of the eight directions, one of them (W) two
// empty squares away, cast from the cell's own frame for each quarter turn. Diagonal rays pass
// exactly through the corners shared with the side neighbours and must not report those.
TEST_F(RaycastTest, GroundCellRaysSeeEachNeighbourInItsOwnFrame) {
  // Offsets are in cells along the centre cell's own forward and right axes, not along the
  // world's.
  struct Neighbour {
    const char* name;
    int forward;
    int right;
  };
  const Neighbour around[] = {{"N", 1, 0},  {"NE", 1, 1},   {"E", 0, 1},  {"SE", -1, 1},
                              {"S", -1, 0}, {"SW", -1, -1}, {"W", 0, -3}, {"NW", 1, -1}};
  // -90 and 270 describe the same turn and must give the same answers.
  for (const float yaw : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f}) {
    SCOPED_TRACE("yaw " + std::to_string(yaw));
    // Counting down keeps the remaining indices valid, because destroying a child at once shortens
    // the list. The board must be empty before the next turn is laid out.
    for (std::size_t i = board->child_count(); i-- > 0;) {
      scene->destroy_immediate(*board->child(i));
    }
    GameObject& self = cell("Self", 4, 7, false);
    self.transform().set_euler_angles({0, yaw, 0});
    const Vec3 f = self.transform().forward();
    const Vec3 r = self.transform().right();
    for (const Neighbour& n : around) {
      const Vec3 at = self.transform().position() + f * float(n.forward) + r * float(n.right);
      // Sine and cosine leave small errors in the turned axes, so the position is rounded to whole
      // cells. E and W, with no forward offset, become trigger tiles and the rest solid ground.
      GameObject& o = cell(n.name, int(std::lround(at.x)), int(std::lround(at.z)), n.forward == 0);
      o.transform().set_euler_angles({0, yaw, 0});
    }
    // The origin is inside the centre cell's own box, which the ray must pass over.
    const Vec3 origin = self.transform().position() + Vec3(0, 0.5f, 0);
    for (const Neighbour& n : around) {
      // Reduces each offset to its sign, so W at (0, -3) is cast along (0, -1) and a diagonal
      // along (1, 1). The axis need not have unit length.
      const Vec3 axis = f * float(std::min(1, std::abs(n.forward)) * (n.forward < 0 ? -1 : 1)) +
                        r * float(std::min(1, std::abs(n.right)) * (n.right < 0 ? -1 : 1));
      EXPECT_EQ(first({origin, axis}, 100, kGround | kTiles), n.name) << "towards " << n.name;
    }
    const auto west = world().raycast({origin, -r}, 100, kGround | kTiles, Triggers::include);
    ASSERT_TRUE(west);
    // The centre is 3 cells away and the near face half a cell closer.
    EXPECT_NEAR(west->distance, 2.5f, 1e-5f);
  }
}

struct FilterCase {
  const char* name;
  Ray ray;
  float max_distance;
  LayerMask mask;
  Triggers triggers;
  const char* expect;  // "" for no hit
  // Compared only when a hit is expected; the cases without one leave it at 0.
  float distance;
  // Makes the test framework print the case name instead of the raw bytes of the struct.
  friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }
};

class RaycastFilterTest : public RaycastTest, public ::testing::WithParamInterface<FilterCase> {};

// The row z = 0: ground at x = 0 (the cell the rays start in), 3 and 6 (registered before 3, so
// that registration order cannot stand in for distance), a tile at 1; a sphere on layer 5 at 9.
TEST_P(RaycastFilterTest, Filters) {
  const FilterCase& c = GetParam();
  cell("Own", 0, 0, false);
  cell("Far", 6, 0, false);
  cell("Near", 3, 0, false);
  cell("Tile", 1, 0, true);
  GameObject& ball = scene->create_object("Ball");
  ball.set_layer(5);
  ball.transform().set_position({9, 0.5f, 0});
  // The ball spans x from 8.5 to 9.5, so a ray along the row meets it 8.5 from the start.
  ball.add_component<SphereCollider>().radius = 0.5f;

  const auto hit = world().raycast(c.ray, c.max_distance, c.mask, c.triggers);
  EXPECT_EQ(hit ? hit->collider->game_object().name() : "", std::string(c.expect));
  // Guards the normalisation below as well: the cases with a zero or non-finite direction expect
  // no hit and do not get this far.
  if (hit && *c.expect) {
    EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
    // Distances are in world units whatever the length of the direction given, so the expected
    // point is built from the unit vector.
    const Vec3 unit = glm::normalize(c.ray.direction);
    EXPECT_LT(glm::length(hit->point - (c.ray.origin + unit * c.distance)), 1e-5f);
  }
}

// The middle of the box "Own". Along +x from here the near faces are at 0.5 for the tile, 2.5 for
// "Near", 5.5 for "Far" and 8.5 for the ball.
const Vec3 kMid{0, 0.5f, 0};
// The range limit is inclusive: "Near" is found with a maximum of exactly 2.5 and missed with
// 2.49. A ray at y = 1 runs in the plane of the boxes' top faces and counts as a miss.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastFilterTest,
    ::testing::Values(
        FilterCase{"OriginInsideOwnCellIsSkipped",
                   {kMid, kRight},
                   100,
                   kGround,
                   Triggers::ignore,
                   "Near",
                   2.5f},
        FilterCase{"TriggersOnlyWhenAsked",
                   {kMid, kRight},
                   100,
                   kAllLayers,
                   Triggers::include,
                   "Tile",
                   0.5f},
        FilterCase{"TriggerSkippedByDefault",
                   {kMid, kRight},
                   100,
                   kAllLayers,
                   Triggers::ignore,
                   "Near",
                   2.5f},
        FilterCase{"MaskLeavesOutLayers",
                   {kMid, kRight},
                   100,
                   layer_bit(5),
                   Triggers::ignore,
                   "Ball",
                   8.5f},
        FilterCase{"DirectionIsNormalised",
                   {kMid, {7, 0, 0}},
                   100,
                   kGround,
                   Triggers::ignore,
                   "Near",
                   2.5f},
        FilterCase{"ZeroDirectionHitsNothing",
                   {kMid, {0, 0, 0}},
                   100,
                   kAllLayers,
                   Triggers::include,
                   "",
                   0},
        FilterCase{"NonFiniteDirectionHitsNothing",
                   {kMid, {NAN, 0, 0}},
                   100,
                   kAllLayers,
                   Triggers::include,
                   "",
                   0},
        FilterCase{"HitExactlyAtMaxDistance",
                   {kMid, kRight},
                   2.5f,
                   kGround,
                   Triggers::ignore,
                   "Near",
                   2.5f},
        FilterCase{
            "NothingBeyondMaxDistance", {kMid, kRight}, 2.49f, kGround, Triggers::ignore, "", 0},
        FilterCase{"NegativeMaxDistanceHitsNothing",
                   {kMid, kRight},
                   -1,
                   kAllLayers,
                   Triggers::include,
                   "",
                   0},
        FilterCase{"BehindTheOriginIsNotHit",
                   {{4, 0.5f, 0}, -kRight},
                   100,
                   layer_bit(5),
                   Triggers::ignore,
                   "",
                   0},
        FilterCase{
            "RayAlongAFaceIsNoHit", {{-3, 1, 0}, kRight}, 100, kGround, Triggers::ignore, "", 0},
        FilterCase{"SphereFromOutside",
                   {{9, 3, 0}, -kUp},
                   100,
                   kAllLayers,
                   Triggers::ignore,
                   "Ball",
                   2.0f}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST_F(RaycastTest, RaycastAllReturnsEveryHitNearestFirst) {
  // Created out of order along the ray, so the result must be sorted by distance and not by
  // creation.
  cell("C", 5, 0, false);
  cell("A", 1, 0, true);
  cell("B", 3, 0, false);
  std::vector<std::string> names;
  std::vector<float> distances;
  for (const RaycastHit& h :
       world().raycast_all({{-2, 0.5f, 0}, kRight}, 100, kAllLayers, Triggers::include)) {
    names.push_back(h.collider->game_object().name());
    distances.push_back(h.distance);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
  // Near faces at 0.5, 2.5 and 4.5 seen from x = -2. These values are exact in binary, so plain
  // equality holds.
  EXPECT_EQ(distances, (std::vector<float>{2.5f, 4.5f, 6.5f}));
}

// Room made ahead takes in the colliders that come after it, between those that leave and come
// back, each in a slot of its own: the rays see every one taking part, and only those.
TEST_F(RaycastTest, RoomMadeAheadHoldsEachColliderOnce) {
  std::vector<GameObject*> row;
  const auto add = [&](int x) { row.push_back(&cell("c" + std::to_string(x), x, 0, x % 2 == 0)); };
  const auto seen = [&] {
    std::string names;
    for (const RaycastHit& h :
         world().raycast_all({{-2, 0.5f, 0}, kRight}, 100, kAllLayers, Triggers::include)) {
      names += h.collider->game_object().name() + " ";
    }
    return names + std::to_string(world().collider_count());
  };
  world().make_room(2);
  add(0);
  add(1);
  add(2);
  row[1]->set_active(false);
  world().make_room(4);  // one slot free already, three more made
  add(3);
  add(4);
  row[1]->set_active(true);
  add(5);
  add(6);  // past the room made
  row[0]->set_active(false);
  world().make_room(1);  // free already
  add(7);
  EXPECT_EQ(seen(), "c1 c2 c3 c4 c5 c6 c7 7");
}

// Queries see the scene as it stands right now, whatever changed since the last one.
TEST_F(RaycastTest, QueriesFollowEveryChange) {
  GameObject& target = cell("Target", 0, 3, false);
  auto* box = target.get_component<BoxCollider>();
  const Ray ray{{0, 0.5f, 0}, kForward};
  // Stands for a miss as -1, which no real hit can return, so hits and misses share one expected
  // column.
  auto distance = [&]() -> float {
    const auto hit = world().raycast(ray, 100, kGround);
    return hit ? hit->distance : -1.0f;
  };
  struct Step {
    const char* change;
    std::function<void()> apply;
    float expect;
  };
  // The steps build on each other, so their order matters: an expected distance depends on the
  // changes made before it.
  const Step steps[] = {
      {"as built", [] {}, 2.5f},
      {"board root moved",
       [&] {
         // The target moves with its parent from z = 3 to 4, and its near face from 2.5 to 3.5.
         board->transform().set_position({0, 0, 1});
       },
       3.5f},
      {"scaled",
       [&] {
         // Three units deep around z = 4, the box now begins at 4 - 1.5 = 2.5.
         target.transform().set_local_scale({1, 1, 3});
       },
       2.5f},
      {"centre moved",
       [&] {
         // The centre is in local units, so -0.5 is scaled to -1.5: the middle moves to z = 2.5
         // and the near face to 1.
         box->center = {0, 0.5f, -0.5f};
       },
       1.0f},
      {"turned a quarter, now 3 wide and 1 deep",
       [&] {
         // The long side now lies along x. With the centre put back, the box is one unit deep
         // around z = 4 and begins at 3.5.
         target.transform().set_local_euler_angles({0, 90, 0});
         box->center = {0, 0.5f, 0};
       },
       3.5f},
      {"collider disabled", [&] { box->set_enabled(false); }, -1},
      {"collider enabled", [&] { box->set_enabled(true); }, 3.5f},
      {"object deactivated", [&] { target.set_active(false); }, -1},
      {"object activated", [&] { target.set_active(true); }, 3.5f},
      {"layer changed", [&] { target.set_layer(3); }, -1},
      {"layer back", [&] { target.set_layer(kGroundLayer); }, 3.5f},
      {"board marked for destruction", [&] { scene->destroy(*board); }, -1},
  };
  for (const Step& s : steps) {
    s.apply();
    // The last step expects a miss before a frame has run: an object marked for destruction is
    // already hidden from queries.
    EXPECT_NEAR(distance(), s.expect, 1e-5f) << s.change;
  }
  frames(1);  // the sweep destroys the board
  EXPECT_EQ(distance(), -1);
  // The colliders must also leave the world's own records, not merely stop being hit. The target
  // and box may not be used after the frame.
  EXPECT_EQ(world().collider_count(), 0u);
}

// Cells under a common parent share its world place: each shape must still follow a change
// anywhere up its own chain, and a cell moved under another parent takes that parent's place.
TEST_F(RaycastTest, SiblingShapesFollowTheirOwnParentChain) {
  GameObject& near_row = board->create_child("NearRow");
  GameObject& far_row = board->create_child("FarRow");
  far_row.transform().set_local_position({0, 0, 4});
  auto cell_in = [&](GameObject& row, const std::string& name, int x) -> GameObject& {
    GameObject& c = cell(name, x, 2, false);
    c.set_parent(&row, /*keep_world=*/false);
    c.transform().set_local_position({static_cast<float>(x), 0, 2});
    return c;
  };
  GameObject& a = cell_in(near_row, "A", 0);
  cell_in(near_row, "B", 1);
  auto distance = [&](int x) -> float {
    const auto hit = world().raycast({{static_cast<float>(x), 0.5f, 0}, kForward}, 100, kGround);
    return hit ? hit->distance : -1.0f;
  };
  struct Step {
    const char* change;
    std::function<void()> apply;
    float a, b, c;
  };
  const Step steps[] = {
      {"as built", [] {}, 1.5f, 1.5f, -1},
      {"board moved", [&] { board->transform().set_position({0, 0, 1}); }, 2.5f, 2.5f, -1},
      {"near row moved", [&] { near_row.transform().set_local_position({0, 0, 2}); }, 4.5f, 4.5f,
       -1},
      {"C added in the far row", [&] { cell_in(far_row, "C", 2); }, 4.5f, 4.5f, 6.5f},
      {"A under the far row", [&] { a.set_parent(&far_row, /*keep_world=*/false); }, 6.5f, 4.5f,
       6.5f},
      {"far row turned a half about the board", [&] {
         far_row.transform().set_local_position({0, 0, 8});
         far_row.transform().set_local_euler_angles({0, 180, 0});
       }, 6.5f, 4.5f, -1},
  };
  for (const Step& s : steps) {
    s.apply();
    EXPECT_NEAR(distance(0), s.a, 1e-5f) << s.change << ": A";
    EXPECT_NEAR(distance(1), s.b, 1e-5f) << s.change << ": B";
    EXPECT_NEAR(distance(2), s.c, 1e-5f) << s.change << ": C";
  }
}

// Inside a batch every ray answers as it would alone; a collider destroyed at once during the
// batch drops out.
TEST_F(RaycastTest, BatchAnswersLikeSingleQueries) {
  // The squares repeat only after 99 cells, since 11 and 9 share no factor, so these 60 cells
  // stand on different squares. One in three is a trigger tile.
  for (int i = 0; i < 60; ++i) cell("C" + std::to_string(i), (i * 7) % 11, (i * 5) % 9, i % 3 == 0);
  std::vector<Ray> rays;
  for (int x = -1; x <= 11; x += 3) {
    for (int z = -1; z <= 9; z += 2) {
      for (const Vec3 d : {kForward, kRight, Vec3(1, 0, 1), Vec3(-1, 0, 2), -kUp}) {
        // Downward rays start at 1.5, above the tops of the cells; the others run at mid height.
        rays.push_back({{float(x), 0.5f + (d.y < 0 ? 1 : 0), float(z)}, d});
      }
    }
  }
  std::vector<std::string> alone;
  // The single answers are collected before the batch opens, to serve as the reference for it.
  for (const Ray& r : rays) alone.push_back(first(r));
  {
    // The batch lasts for the enclosing block and ends when this object goes out of scope.
    const PhysicsWorld::Batch batch(world());
    for (std::size_t i = 0; i < rays.size(); ++i) EXPECT_EQ(first(rays[i]), alone[i]) << i;
    const auto hit = world().raycast({{0, 0.5f, -5}, kForward}, 100, kAllLayers, Triggers::include);
    ASSERT_TRUE(hit);
    GameObject& gone = hit->collider->game_object();
    // The name is copied first, because the reference to the object is invalid once it is
    // destroyed.
    const std::string name = gone.name();
    scene->destroy_immediate(gone);
    // The first cell on this line is C0 at z = 0; with it gone the ray should reach C11 at z = 1,
    // although the batch is still open.
    EXPECT_NE(first({{0, 0.5f, -5}, kForward}), name);
  }
}

// A fan of rays from one origin reports, ray by ray, what each would report alone: near hits
// and far ones, gaps, rays out of the board and one that leaves it just beyond the cells around
// its origin, a turned box whose bounds reach into other cells, a sphere, two boxes in one
// place (the first registered wins), origins inside boxes, between cells and off the grid, short
// reaches and every filter, in and out of a batch.
TEST_F(RaycastTest, FanAnswersLikeSingleRays) {
  for (int i = 0; i < 70; ++i) {
    const int x = (i * 7) % 13 - 3;
    const int z = (i * 5) % 11 - 2;
    if ((x + 2 * z) % 5 == 0) continue;  // gaps, so that some rays go far
    cell("C" + std::to_string(i), x, z, i % 3 == 0);
  }
  cell("Twin1", 12, 4, false);
  cell("Twin2", 12, 4, false);
  cell("Turned", 4, 11, false).transform().set_euler_angles({0, 30, 0});
  // At the far edge, in the grid cell right beyond those around the origin (2, 13) below.
  cell("Edge", 2, 0, false).transform().set_position({2, 0, 14.5f});
  GameObject& ball = scene->create_object("Ball");
  ball.transform().set_position({-5, 0.5f, 3.3f});
  ball.add_component<SphereCollider>().radius = 0.7f;

  std::vector<Vec3> directions;
  for (const float yaw : {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f, 10.0f}) {
    directions.push_back(quat_from_euler({0, yaw, 0}) * kForward);
  }
  directions.insert(directions.end(), {kUp, -kUp, {2, 0.1f, -1}, {0, 0, 0}, {7, 0, 7}});
  std::vector<Vec3> origins;
  for (int x = -6; x <= 13; x += 1) {
    for (int z = -3; z <= 12; z += 3) origins.push_back({float(x), 0.5f, float(z)});
  }
  origins.insert(origins.end(), {{0.5f, 0.5f, 0.5f}, {11.7f, 0.2f, 4.1f}, {-5, 1.1f, 3.3f},
                                 {4.2f, 0.5f, 10.4f}, {40, 0.5f, 40}, {-5, 3, 3.3f},
                                 {2, 0.5f, 13}});
  struct Filter {
    float max;
    LayerMask mask;
    Triggers triggers;
  };
  const Filter filters[] = {{100, kAllLayers, Triggers::include},
                            {100, kGround, Triggers::ignore},
                            {100, kTiles, Triggers::include},
                            {0.5f, kAllLayers, Triggers::include},
                            {0.3f, kAllLayers, Triggers::include},
                            {1.9f, kAllLayers, Triggers::ignore}};
  auto check = [&](const char* when) {
    int hits = 0;
    for (const Filter& f : filters) {
      for (const Vec3& origin : origins) {
        std::vector<const Collider*> fan(directions.size(), ball.get_component<SphereCollider>());
        world().raycast_fan(origin, directions, f.max, f.mask, f.triggers, fan);
        for (std::size_t i = 0; i < directions.size(); ++i) {
          const auto alone = world().raycast({origin, directions[i]}, f.max, f.mask, f.triggers);
          EXPECT_EQ(fan[i], alone ? alone->collider.get() : nullptr)
              << when << ": from " << origin.x << ", " << origin.y << ", " << origin.z
              << " towards " << i << " within " << f.max;
          hits += alone ? 1 : 0;
        }
      }
    }
    EXPECT_GT(hits, 500) << when;  // the scene is not empty of answers
  };
  check("alone");
  const PhysicsWorld::Batch batch(world());
  check("in a batch");
}

// A hit handle held past the collider's life reads as empty instead of dangling.
TEST_F(RaycastTest, HeldHitOutlivesItsCollider) {
  GameObject& target = cell("Target", 0, 2, false);
  const auto hit = world().raycast({{0, 0.5f, 0}, kForward}, 100, kGround);
  ASSERT_TRUE(hit && hit->collider);
  scene->destroy(target);
  // Destruction is carried out by the frame, so the collider's life ends here while the hit is
  // still held.
  frames(1);
  EXPECT_FALSE(hit->collider);
  EXPECT_FALSE(world().raycast({{0, 0.5f, 0}, kForward}, 100, kGround));
}

}  // namespace
}  // namespace engine
