#include "map/board_meshes.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/constants.hpp>

#include "map/ground_tiling.h"

namespace pondrix {
namespace {

using engine::Vec3;

struct WallCase {
  std::string name;
  int open_ns;  // open sides among N and S
  int open_ew;  // open sides among E and W
  int rounded;  // corners between two open sides
  int notches;  // corners that only touch a track
};

// A quarter circle of radius r drawn with `steps` straight segments.
double quarter(double r, int steps) {
  const double step = glm::half_pi<double>() / steps;
  return steps * 0.5 * r * r * std::sin(step);
}

// What a wall covers seen from above: the cell less the gap on each open side, less the rounding
// of each corner between open sides, less a quarter circle of the gap's radius at each notch.
double footprint(const WallCase& c) {
  using namespace board_meshes;
  const double g = kWallGap;
  const double r = kWallCorner;
  return (1 - g * c.open_ew) * (1 - g * c.open_ns) -
         c.rounded * (r * r - quarter(r, kCornerSteps)) - c.notches * quarter(g, kNotchSteps);
}

class GroundMesh : public ::testing::TestWithParam<WallCase> {};

// The faces that look up must cover the footprint exactly once: a hole or a doubled face shows
// as a different area. Every face must also look the way its vertices' normals say (a face
// wound backwards is culled), and nothing may leave the cell or rise above the wall's top.
TEST_P(GroundMesh, CoversItsFootprintOnceFacingOutwardInsideItsCell) {
  const WallCase& c = GetParam();
  const engine::MeshPtr mesh = board_meshes::ground(c.name);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->name, c.name);
  ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
  ASSERT_EQ(mesh->indices.size() % 3, 0u);
  double up_area = 0;
  for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
    const Vec3 a = mesh->positions[mesh->indices[i]];
    const Vec3 b = mesh->positions[mesh->indices[i + 1]];
    const Vec3 d = mesh->positions[mesh->indices[i + 2]];
    const Vec3 cross = glm::cross(b - a, d - a);
    const Vec3 normals = mesh->normals[mesh->indices[i]] + mesh->normals[mesh->indices[i + 1]] +
                         mesh->normals[mesh->indices[i + 2]];
    EXPECT_GT(glm::dot(cross, normals), 0) << "face " << i / 3 << " is wound backwards";
    if (cross.y > 0) up_area += 0.5 * cross.y;
  }
  EXPECT_NEAR(up_area, footprint(c), 1e-5);
  for (const Vec3& p : mesh->positions) {
    EXPECT_LE(std::abs(p.x), 0.5f + 1e-5f);
    EXPECT_LE(std::abs(p.z), 0.5f + 1e-5f);
    EXPECT_GE(p.y, -1e-5f);
    EXPECT_LE(p.y, board_meshes::kWallHeight + 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(TwelveMeshes, GroundMesh,
                         ::testing::Values(WallCase{"4", 2, 2, 4, 0}, WallCase{"1", 1, 2, 2, 0},
                                           WallCase{"2", 2, 0, 0, 0}, WallCase{"3", 1, 1, 1, 0},
                                           WallCase{"201", 1, 1, 1, 1}, WallCase{"0", 1, 0, 0, 0},
                                           WallCase{"200", 1, 0, 0, 1}, WallCase{"202", 1, 0, 0, 1},
                                           WallCase{"203", 1, 0, 0, 2}, WallCase{"100", 0, 0, 0, 1},
                                           WallCase{"101", 0, 0, 0, 2},
                                           WallCase{"102", 0, 0, 0, 3}),
                         [](const auto& info) { return "Mesh" + info.param.name; });

TEST(GroundMesh, ExistsForEveryNameTheTableUsesAndNoOther) {
  for (const std::string_view name : kGroundMeshNames) EXPECT_TRUE(board_meshes::ground(name));
  EXPECT_FALSE(board_meshes::ground("5"));
  EXPECT_FALSE(board_meshes::ground("22222222"));
}

// A raised tile is drawn with three materials and a dent with two: one sub-mesh each.
TEST(TileMeshes, HaveOneSubMeshPerMaterialAndSinkWhenPainted) {
  const engine::MeshPtr raised = board_meshes::raised_tile();
  const engine::MeshPtr dent = board_meshes::dent_tile();
  EXPECT_EQ(raised->submesh_count(), 3u);
  EXPECT_EQ(dent->submesh_count(), 2u);
  EXPECT_NEAR(raised->bounds.max().y, board_meshes::kTileHeight, 1e-4);
  EXPECT_NEAR(dent->bounds.max().y, board_meshes::kDentHeight + 0.008f, 1e-4);
  EXPECT_LT(dent->bounds.max().y, raised->bounds.max().y);
  for (const engine::MeshPtr& m : {raised, dent}) {
    // On the floor: only the hidden lower half of the bottom rounding is left out.
    EXPECT_GE(m->bounds.min().y, 0);
    EXPECT_LT(m->bounds.min().y, 0.01f);
    EXPECT_LE(m->bounds.max().x, 0.5f);
    EXPECT_LE(m->bounds.max().z, 0.5f);
  }
}

}  // namespace
}  // namespace pondrix
