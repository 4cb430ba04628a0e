#include "engine/core/transform.h"

#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

void expect_near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, PositiveAngleAboutYTurnsForwardTowardRight) {
  const struct {
    float yaw;
    Vec3 forward;
  } cases[] = {{0, {0, 0, 1}}, {90, {1, 0, 0}}, {180, {0, 0, -1}}, {-90, {-1, 0, 0}}};
  for (const auto& c : cases) expect_near(quat_from_euler({0, c.yaw, 0}) * kForward, c.forward);
}

TEST(TransformTest, EulerAnglesApplyZThenXThenYAndRoundTrip) {
  // z first: (1,0,0) turned 90 about z goes to (0,1,0); then x 90 takes it to (0,0,1);
  // then y 90 takes it to (1,0,0).
  expect_near(quat_from_euler({90, 90, 90}) * kRight, {1, 0, 0});
  expect_near(quat_from_euler({0, 0, 90}) * kRight, {0, 1, 0});
  // 270 has to come back as 270, not as the equal turn of -90.
  for (const Vec3 e : {Vec3{10, 20, 30}, Vec3{0, 180, 0}, Vec3{350, 45, 5}, Vec3{0, 270, 0}}) {
    expect_near(euler_from_quat(quat_from_euler(e)), e, 1e-2f);
  }
}

TEST(TransformTest, WorldValuesFollowTheParentChain) {
  Scene scene;
  GameObject& parent = scene.create_object("P");
  GameObject& child = parent.create_child("C");
  parent.transform().set_position({5, 0, 0});
  parent.transform().set_euler_angles({0, 90, 0});
  parent.transform().set_local_scale({2, 2, 2});
  child.transform().set_local_position({0, 0, 1});
  // The local (0,0,1) is scaled to (0,0,2), turned to (2,0,0), then shifted by 5 along x.
  expect_near(child.transform().position(), {7, 0, 0});
  expect_near(child.transform().forward(), {1, 0, 0});
  child.transform().set_position({5, 1, 0});
  // Undoing the yaw leaves the offset (0,1,0) as it is; dividing by the scale of 2 gives y 0.5.
  expect_near(child.transform().local_position(), {0, 0.5f, 0});
  expect_near(child.transform().inverse_transform_point({5, 1, 0}), {0, 0, 0});
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Caches of world shapes and boxes trust these counters: every way of changing a transform or
// the tree below an object must move them, or a cache keeps a stale shape.
TEST(TransformTest, EveryChangeMovesTheTransformsVersionAndTheSubtreeVersionsAbove) {
  Scene scene;
  GameObject& root = scene.create_object("Root");
  GameObject& middle = scene.create_object("Middle", &root);
  GameObject& leaf = scene.create_object("Leaf", &middle);
  GameObject& elsewhere = scene.create_object("Elsewhere");
  const struct {
    const char* change;
    bool moves_transform;
    std::function<void()> make;
  } cases[] = {
      {"set_local_position", true, [&] { leaf.transform().set_local_position({1, 2, 3}); }},
      {"set_local_rotation", true,
       [&] { leaf.transform().set_local_rotation(quat_from_euler({0, 10, 0})); }},
      {"set_local_scale", true, [&] { leaf.transform().set_local_scale({2, 2, 2}); }},
      {"set_local_euler_angles", true, [&] { leaf.transform().set_local_euler_angles({5, 0, 0}); }},
      {"set_position", true, [&] { leaf.transform().set_position({4, 0, 0}); }},
      {"set_rotation", true, [&] { leaf.transform().set_rotation(quat_from_euler({0, 0, 7})); }},
      {"set_euler_angles", true, [&] { leaf.transform().set_euler_angles({0, 45, 0}); }},
      {"translate", true, [&] { leaf.transform().translate({0, 1, 0}); }},
      {"rotate_world", true, [&] { leaf.transform().rotate_world(quat_from_euler({0, 1, 0})); }},
      {"set_active", false, [&] { leaf.set_active(false); }},
      {"a child comes", false, [&] { scene.create_object("Child", &leaf); }},
      {"a component comes", false, [&] { leaf.add_component<Component>(); }},
      {"a component goes",
       false, [&] { scene.destroy_immediate(*leaf.components().front()); }},
      {"a child goes", false, [&] { scene.destroy_immediate(*leaf.child(0)); }},
      {"set_sibling_index", false, [&] { scene.create_object("Sibling", &middle).set_sibling_index(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const std::uint64_t transform = leaf.transform().version();
    const std::uint64_t mid = middle.subtree_version();
    const std::uint64_t top = root.subtree_version();
    const std::uint64_t other = elsewhere.subtree_version();
    c.make();
    EXPECT_EQ(leaf.transform().version() != transform, c.moves_transform);
    EXPECT_NE(middle.subtree_version(), mid);
    EXPECT_NE(root.subtree_version(), top);
    EXPECT_EQ(elsewhere.subtree_version(), other) << "a tree beside it stays as it was";
  }
  // Moving the leaf away changes both trees.
  const std::uint64_t top = root.subtree_version();
  const std::uint64_t other = elsewhere.subtree_version();
  leaf.set_parent(&elsewhere);
  EXPECT_NE(root.subtree_version(), top);
  EXPECT_NE(elsewhere.subtree_version(), other);
}

}  // namespace
}  // namespace engine
