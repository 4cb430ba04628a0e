#include <algorithm>
#include <cmath>
#include <random>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/math.h"
#include "engine/physics/geometry.h"

namespace engine {
namespace {

WorldShape box_at(const Vec3& center, const Vec3& euler = Vec3(0), const Vec3& size = Vec3(1)) {
  Mat4 m = glm::translate(Mat4(1), center) * glm::mat4_cast(quat_from_euler(euler));
  return WorldShape::box(m, Vec3(0), size);
}

WorldShape sphere_at(const Vec3& center, float radius) {
  return WorldShape::sphere(glm::translate(Mat4(1), center), Vec3(0), radius);
}

// Distance from a point to a box, the plain way: clamp in the box's frame.
float distance_to_box(const WorldShape& box, const Vec3& p) {
  const Vec3 local = box.to_local(p - box.center);
  return glm::length(local - glm::clamp(local, -box.half, box.half));
}

// A sphere swept past boxes of any orientation and size: the reported interval must agree with
// the plain distance test at every sampled moment, and the end state with the test at t = 1.
TEST(SweepOverlapTest, SphereAgainstBoxMatchesPlainDistanceEverywhere) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-3, 3);
  std::uniform_real_distribution<float> angle(0, 360);
  std::uniform_real_distribution<float> extent(0.1f, 2.5f);
  int touching = 0;
  for (int round = 0; round < 400; ++round) {
    const WorldShape box =
        box_at({coord(rng), coord(rng), coord(rng)}, {angle(rng), angle(rng), angle(rng)},
               {extent(rng), extent(rng), extent(rng)});
    const WorldShape ball = sphere_at({coord(rng), coord(rng), coord(rng)}, extent(rng) * 0.5f);
    const Vec3 motion{coord(rng) * 2, coord(rng) * 2, coord(rng) * 2};
    const auto got = sweep_overlap(ball, box, motion);
    const auto got_swapped = sweep_overlap(box, ball, -motion);
    ASSERT_EQ(got.has_value(), got_swapped.has_value());
    if (got) {
      ++touching;
      EXPECT_FLOAT_EQ(got->enter, got_swapped->enter);
      EXPECT_FLOAT_EQ(got->exit, got_swapped->exit);
      EXPECT_EQ(got->at_end, distance_to_box(box, ball.center) < ball.radius - kSkin);
    }
    for (int k = 0; k <= 200; ++k) {
      const float t = k / 200.0f;
      const Vec3 at = ball.center - motion * (1 - t);
      const float gap = distance_to_box(box, at) - (ball.radius - kSkin);
      if (std::abs(gap) < 1e-3f) continue;  // too close to a boundary to judge by sampling
      const bool inside = got && t >= got->enter - 1e-4f && t <= got->exit + 1e-4f;
      EXPECT_EQ(inside, gap < 0) << "round " << round << " t " << t;
    }
  }
  EXPECT_GT(touching, 40) << "the random cases must exercise overlaps";
}

struct BoxCase {
  const char* name;
  WorldShape a;
  WorldShape b;
  Vec3 motion;
  bool touches;
  float enter;
  float exit;
  bool at_end;
  friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

class BoxSweepTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxSweepTest, Interval) {
  const BoxCase& c = GetParam();
  const auto got = sweep_overlap(c.a, c.b, c.motion);
  ASSERT_EQ(got.has_value(), c.touches);
  if (!got) return;
  EXPECT_NEAR(got->enter, c.enter, 1e-4f);
  EXPECT_NEAR(got->exit, c.exit, 1e-4f);
  EXPECT_EQ(got->at_end, c.at_end);
}

// Two cubes with crossed edges: one turned 45 degrees about x (an edge along x at its bottom),
// one turned 45 degrees about z (an edge along z at its top). Their face axes overlap until the
// centres are 1.915 apart, but they only touch once the edges meet, 1.414 apart: only the axis
// across both edges tells.
const WorldShape kUpper = box_at({0, 1.6f, 0}, {45, 0, 0});
const WorldShape kLower = box_at({0, 0, 0}, {0, 0, 45});
constexpr float kEdges = 1.41421356f;

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxSweepTest,
    ::testing::Values(
        BoxCase{"PassesThrough",
                box_at({3, 0, 0}),
                box_at({0, 0, 0}),
                {6, 0, 0},
                true,
                (2 + kSkin) / 6,
                (4 - kSkin) / 6,
                false},
        BoxCase{"EndsInside",
                box_at({0.5f, 0, 0}),
                box_at({0, 0, 0}),
                {4, 0, 0},
                true,
                (2.5f + kSkin) / 4,
                1,
                true},
        BoxCase{
            "AtRestInside", box_at({0.2f, 0, 0}), box_at({0, 0, 0}), {0, 0, 0}, true, 0, 1, true},
        BoxCase{
            "FacesOnlyMeet", box_at({1, 0, 0}), box_at({0, 0, 0}), {0, 0, 0}, false, 0, 0, false},
        BoxCase{
            "PassesBeside", box_at({3, 0, 1}), box_at({0, 0, 0}), {6, 0, 0}, false, 0, 0, false},
        BoxCase{"TurnedBoxLeadsWithAnEdge",
                box_at({1, 0, 0}, {0, 45, 0}),
                box_at({0, 0, 0}),
                {-3, 0, 0},
                true,
                (4 - 0.5f - 0.70710678f + kSkin) / 3,
                1,
                true},
        BoxCase{"CrossedEdgesApart", kUpper, kLower, {0, 0, 0}, false, 0, 0, false},
        BoxCase{"CrossedEdgesMeetOnTheWay",
                box_at({0, 0, 0}, {45, 0, 0}),
                kLower,
                {0, -3, 0},
                true,
                (3 - kEdges + kSkin) / 3,
                1,
                true}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

TEST(SweepOverlapTest, SpheresAndRects) {
  const auto spheres =
      sweep_overlap(sphere_at({4, 0, 0}, 0.5f), sphere_at({0, 0, 0}, 0.5f), {8, 0, 0});
  ASSERT_TRUE(spheres);
  EXPECT_NEAR(spheres->enter, (3 + kSkin) / 8, 1e-5f);
  EXPECT_NEAR(spheres->exit, (5 - kSkin) / 8, 1e-5f);
  EXPECT_FALSE(spheres->at_end);
  EXPECT_FALSE(sweep_overlap(sphere_at({0, 1, 0}, 0.5f), sphere_at({0, 0, 0}, 0.5f), {0, 0, 0}));

  const auto rects = sweep_overlap_rects({250, 0}, {5, 5}, {0, 0}, {50, 50}, {500, 0});
  ASSERT_TRUE(rects);
  EXPECT_NEAR(rects->enter, (195 + kSkin) / 500, 1e-5f);
  EXPECT_NEAR(rects->exit, (305 - kSkin) / 500, 1e-5f);
  EXPECT_FALSE(sweep_overlap_rects({55, 0}, {5, 5}, {0, 0}, {50, 50}, {0, 0}));
}

TEST(RayEntryTest, TurnedBoxAndSphere) {
  // A cube turned 45 degrees about y shows an edge to a ray along x.
  const auto edge = ray_entry(box_at({5, 0, 0}, {0, 45, 0}), {0, 0, 0}, kRight);
  ASSERT_TRUE(edge);
  EXPECT_NEAR(edge->distance, 5 - 0.70710678f, 1e-5f);
  EXPECT_NEAR(edge->normal.y, 0, 1e-6f);
  EXPECT_NEAR(std::abs(edge->normal.x), 0.70710678f, 1e-5f);

  const auto ball = ray_entry(sphere_at({0, 0, 4}, 1), {0, 0, 0}, kForward);
  ASSERT_TRUE(ball);
  EXPECT_NEAR(ball->distance, 3, 1e-5f);
  EXPECT_EQ(ball->normal, Vec3(0, 0, -1));
  EXPECT_FALSE(ray_entry(sphere_at({0, 0, 4}, 1), {0, 0, 4.5f}, kForward)) << "origin inside";
  EXPECT_FALSE(ray_entry(sphere_at({0, 1, 4}, 1), {0, 0, 0}, kForward)) << "skims the sphere";
}

// A box under an unturned, scaled (or mirrored) matrix takes its frame straight from the matrix;
// it must be the frame the general path gives the same box turned a little, and hold the same
// points.
TEST(WorldShapeTest, UnturnedBoxesMatchTurnedOnes) {
  const Vec3 scales[] = {{1, 1, 1}, {2, 0.5f, 3}, {-1, 1, 1}, {1, -2, -0.25f}, {1e-3f, 1, 4e3f}};
  const Vec3 size{1, 2, 0.5f};
  const Vec3 center{3, -1, 2};
  for (const Vec3& scale : scales) {
    SCOPED_TRACE(testing::Message() << scale.x << " " << scale.y << " " << scale.z);
    const Mat4 to_center = glm::translate(Mat4(1), center);
    const WorldShape unturned = WorldShape::box(glm::scale(to_center, scale), Vec3(0), size);
    const Mat4 turn = glm::mat4_cast(quat_from_euler({0, 1e-3f, 0}));
    const WorldShape turned = WorldShape::box(glm::scale(to_center * turn, scale), Vec3(0), size);
    for (int i = 0; i < 3; ++i) {
      Vec3 unit(0);
      unit[i] = scale[i] > 0 ? 1.0f : -1.0f;
      EXPECT_EQ(unturned.axis[i], unit);
      EXPECT_NEAR(glm::dot(unturned.axis[i], turned.axis[i]), 1, 1e-5f);
      EXPECT_FLOAT_EQ(unturned.half[i], turned.half[i]);
      EXPECT_FLOAT_EQ(unturned.half[i], 0.5f * size[i] * std::abs(scale[i]));
      Vec3 out(0);
      out[i] = unturned.half[i] * 1.01f;
      EXPECT_TRUE(unturned.contains(center + out * 0.98f));
      EXPECT_FALSE(unturned.contains(center + out));
    }
    EXPECT_EQ(unturned.center, center);
  }
}

}  // namespace
}  // namespace engine
