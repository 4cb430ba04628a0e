// The physics world finds ray candidates through a grid of cells; these tests hold it to the
// answer a test of every collider gives, on boards laid out as the game lays them and after the
// changes that must move a collider in or out of the grid's cells.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/spatial_grid.h"
#include "tests/support/scene_fixture.h"

namespace engine {
namespace {

constexpr int kSolidLayer = 11;
constexpr int kTriggerLayer = 12;

struct Found {
  const Collider* collider = nullptr;
  float distance = 0;
  friend bool operator==(const Found&, const Found&) = default;
};

// Every collider the ray enters, found by testing each one: the reference the grid must match.
std::vector<Found> every_hit(const Scene& scene, const Ray& ray, float max_distance, LayerMask mask,
                             Triggers triggers) {
  std::vector<Collider*> colliders;
  for (const auto& root : scene.roots()) root->get_components_in_children(colliders);
  std::vector<Found> found;
  const Vec3 unit = glm::normalize(ray.direction);
  for (const Collider* c : colliders) {
    if (!c->takes_part() || !(layer_bit(c->game_object().layer()) & mask)) continue;
    if (c->is_trigger && triggers == Triggers::ignore) continue;
    const std::optional<RayEntry> entry = ray_entry(c->world_shape(), ray.origin, unit);
    if (entry && entry->distance <= max_distance) found.push_back({c, entry->distance});
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
  });
  return found;
}

struct RayCase {
  const char* name;
  Ray ray;
  float max_distance;
  LayerMask mask;
  Triggers triggers;
};

class PhysicsGridTest : public pondrix::testing_support::SceneFixture {
 protected:
  void SetUp() override {
    board = &scene->create_object("Board");
    scene->load();
  }

  PhysicsWorld& world() { return scene->service<PhysicsWorld>(); }

  // A board cell as the game makes one: a unit box with its bottom at y = 0.
  Collider& cell(float x, float z, bool trigger, GameObject* parent = nullptr) {
    GameObject& o = (parent ? *parent : *board).create_child("Cell");
    o.set_layer(trigger ? kTriggerLayer : kSolidLayer);
    o.transform().set_position({x, 0, z});
    auto& box = o.add_component<BoxCollider>();
    box.center = {0, 0.5f, 0};
    box.is_trigger = trigger;
    return box;
  }

  // A ring of solid cells around tiles with holes, a rotated cell and a large slab.
  void lay_board() {
    for (int x = -3; x <= 6; ++x) {
      for (int z = -2; z <= 5; ++z) {
        const bool edge = x == -3 || x == 6 || z == -2 || z == 5;
        if ((x * 7 + z * 3) % 5 == 0 && !edge) continue;  // holes
        cell(static_cast<float>(x), static_cast<float>(z), !edge);
      }
    }
    cell(10, 10, false).transform().set_euler_angles({0, 30, 0});
    auto& slab = static_cast<BoxCollider&>(cell(0, 20, false));
    slab.size = {40, 1, 2};
    // Boxes whose faces all lie on the grid's cell boundaries: two flat cells, a tall one and
    // one raised onto a cell's top.
    cell(20.5f, 0.5f, false);
    cell(21.5f, 0.5f, true);
    auto& tall = static_cast<BoxCollider&>(cell(20.5f, 1.5f, false));
    tall.size = {1, 2, 1};
    tall.center = {0, 1, 0};
    cell(21.5f, 1.5f, false).transform().set_position({21.5f, 1, 1.5f});
  }

  // The rays the tests cast: the game's eight from cell centres (along seams and through
  // corners), rays from outside the board, from inside a box, steep ones, short ones, filters.
  std::vector<RayCase> rays() const {
    std::vector<RayCase> out;
    const Vec3 dirs[] = {{0, 0, 1},   {1, 0, 1},  {1, 0, 0},  {1, 0, -1},   {0, 0, -1},
                         {-1, 0, -1}, {-1, 0, 0}, {-1, 0, 1}, {0.3f, 0, 1}, {1, 0.02f, 0.7f}};
    for (float x = -4; x <= 7; x += 3) {
      for (float z = -3; z <= 6; z += 3) {
        for (const Vec3& d : dirs) {
          out.push_back({"from a cell", {{x, 0.5f, z}, d}, 100, kAllLayers, Triggers::include});
          out.push_back(
              {"solid only", {{x, 0.5f, z}, d}, 100, layer_bit(kSolidLayer), Triggers::ignore});
        }
        // On a cell boundary of the grid, and along a shared face of two rows.
        out.push_back(
            {"on a boundary", {{2, 0.5f, z}, {0, 0, 1}}, 100, kAllLayers, Triggers::include});
        out.push_back({"along faces",
                       {{x + 0.5f, 0.5f, -10}, {0, 0, 1}},
                       100,
                       kAllLayers,
                       Triggers::include});
      }
    }
    out.push_back(
        {"from far away", {{-50, 0.5f, 1}, {1, 0, 0}}, 1000, kAllLayers, Triggers::include});
    out.push_back({"unbounded",
                   {{-50, 0.5f, 20}, {1, 0, 0}},
                   std::numeric_limits<float>::infinity(),
                   kAllLayers,
                   Triggers::include});
    out.push_back(
        {"from above", {{1.2f, 30, 2.3f}, {0, -1, 0}}, 100, kAllLayers, Triggers::include});
    out.push_back({"steep", {{-10, 8, -7}, {1, -0.6f, 0.8f}}, 100, kAllLayers, Triggers::include});
    out.push_back({"short", {{0, 0.5f, 0}, {1, 0, 0}}, 0.4f, kAllLayers, Triggers::include});
    out.push_back(
        {"misses the board", {{-50, 5, 1}, {1, 0, 0}}, 100, kAllLayers, Triggers::include});
    out.push_back(
        {"at the rotated cell", {{10, 0.5f, 4}, {0, 0, 1}}, 100, kAllLayers, Triggers::include});
    // At the boxes on cell boundaries: along their faces (a skim, unless a box stands on both
    // sides), onto a face that is a boundary, and through the grid's corners.
    const RayCase on_boundaries[] = {
        {"along tops", {{15, 1, 0.5f}, {1, 0, 0}}, 100, kAllLayers, Triggers::include},
        {"through the tall box", {{15, 1, 1.5f}, {1, 0, 0}}, 100, kAllLayers, Triggers::include},
        {"along bottoms", {{15, 0, 1.5f}, {1, 0, 0}}, 100, kAllLayers, Triggers::include},
        {"along a side", {{21, 0.5f, -5}, {0, 0, 1}}, 100, kAllLayers, Triggers::include},
        {"along an edge", {{21, 1, -5}, {0, 0, 1}}, 100, kAllLayers, Triggers::include},
        {"down onto a top", {{20.5f, 5, 0.5f}, {0, -1, 0}}, 100, kAllLayers, Triggers::include},
        {"up into the raised box", {{21.5f, 0.5f, 1.5f}, {0, 1, 0}}, 100, kAllLayers,
         Triggers::include},
        {"through corners", {{19, 0.5f, -1}, {1, 0, 1}}, 100, kAllLayers, Triggers::include},
        {"through corners, rising", {{19, 0, -1}, {1, 1, 1}}, 100, kAllLayers, Triggers::include},
    };
    out.insert(out.end(), std::begin(on_boundaries), std::end(on_boundaries));
    return out;
  }

  void expect_same_as_every_collider(const std::string& when) {
    for (const RayCase& c : rays()) {
      SCOPED_TRACE(when + ": " + c.name);
      const std::vector<Found> all = every_hit(*scene, c.ray, c.max_distance, c.mask, c.triggers);
      const std::optional<RaycastHit> hit =
          world().raycast(c.ray, c.max_distance, c.mask, c.triggers);
      ASSERT_EQ(hit.has_value(), !all.empty());
      if (hit) {
        // Several colliders may be entered at one distance; the world reports one of them.
        EXPECT_EQ(hit->distance, all.front().distance);
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const Found& f) {
          return f.distance == hit->distance && f.collider == hit->collider.get();
        }));
      }
      std::vector<Found> listed;
      for (const RaycastHit& h : world().raycast_all(c.ray, c.max_distance, c.mask, c.triggers)) {
        listed.push_back({h.collider.get(), h.distance});
      }
      std::sort(listed.begin(), listed.end(), [](const Found& a, const Found& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
      });
      EXPECT_EQ(listed, all);
    }
  }

  GameObject* board = nullptr;
};

TEST_F(PhysicsGridTest, RaysFindWhatTestingEveryColliderFinds) {
  lay_board();
  expect_same_as_every_collider("as laid");
  {
    PhysicsWorld::Batch batch(world());
    expect_same_as_every_collider("in a batch");
    // A collider that arrives during a batch is seen by its next query.
    cell(2, 3, false);
    cell(-20, 3, false);
    expect_same_as_every_collider("arrived in a batch");
  }
}

TEST_F(PhysicsGridTest, RaysFollowCollidersThatChange) {
  lay_board();
  std::vector<Collider*> colliders;
  board->get_components_in_children(colliders);
  ASSERT_GT(colliders.size(), 40u);
  expect_same_as_every_collider("as laid");

  colliders[3]->transform().set_position({2, 0, 40});    // far outside the cells held so far
  colliders[9]->transform().set_position({1.5f, 0, 1});  // half a cell over
  colliders[12]->game_object().set_active(false);
  colliders[15]->set_enabled(false);
  static_cast<BoxCollider*>(colliders[20])->size = {5, 1, 1};
  colliders[21]->is_trigger = !colliders[21]->is_trigger;
  colliders[22]->game_object().set_layer(3);
  expect_same_as_every_collider("changed");

  // A parent that moves carries its children's boxes along.
  GameObject& group = board->create_child("Group");
  for (int i = 0; i < 4; ++i) cell(static_cast<float>(i), 8, false, &group);
  expect_same_as_every_collider("group placed");
  group.transform().set_position({-30, 0, -9});
  group.transform().set_euler_angles({0, 45, 0});
  expect_same_as_every_collider("group moved");

  colliders[12]->game_object().set_active(true);
  colliders[15]->set_enabled(true);
  scene->destroy(colliders[30]->game_object());
  expect_same_as_every_collider("back and going");
  frames(1);
  expect_same_as_every_collider("after the sweep");
}

// The grid alone: what goes in is found, once, and what leaves is not.
TEST(SpatialGridTest, PlacesMovesAndRemovesItems) {
  SpatialGrid grid(2.0f);
  grid.place(0, {{0, 0, 0}, {1, 1, 1}});
  grid.place(1, {{10, 0, 0}, {11, 1, 1}});
  grid.place(2, {{-1e9f, 0, 0}, {1e9f, 1, 1}});  // too large for cells: found by every query
  grid.place(3, {{std::nanf(""), 0, 0}, {1, 1, 1}});
  EXPECT_EQ(grid.size(), 4u);

  auto near = [&grid](const Bounds& b) {
    std::vector<SpatialGrid::Item> items;
    grid.within(b, [&items](SpatialGrid::Item i) { items.push_back(i); });
    std::sort(items.begin(), items.end());
    return items;
  };
  using Items = std::vector<SpatialGrid::Item>;
  EXPECT_EQ(near({{0.5f, 0, 0}, {0.6f, 1, 1}}), (Items{0, 2, 3}));
  EXPECT_EQ(near({{9, 0, 0}, {12, 1, 1}}), (Items{1, 2, 3}));
  EXPECT_EQ(near({{-100, -100, -100}, {100, 100, 100}}), (Items{0, 1, 2, 3}));

  grid.place(1, {{200, 0, 0}, {201, 1, 1}});  // the dense cells grow to hold it
  EXPECT_EQ(near({{9, 0, 0}, {12, 1, 1}}), (Items{2, 3}));
  EXPECT_EQ(near({{199, 0, 0}, {202, 1, 1}}), (Items{1, 2, 3}));
  grid.remove(0);
  grid.remove(3);
  grid.remove(3);
  EXPECT_EQ(grid.size(), 2u);
  EXPECT_EQ(near({{-100, -100, -100}, {300, 100, 100}}), (Items{1, 2}));

  std::vector<SpatialGrid::Item> seen;
  grid.along_ray({0, 0.5f, 0.5f}, {1, 0, 0}, 1000, [&seen](SpatialGrid::Item i, float reach) {
    seen.push_back(i);
    return reach;
  });
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (Items{1, 2}));
}

}  // namespace
}  // namespace engine
