#include "map/board_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh_builder.h"

namespace pondrix::board_meshes {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr float kHalfPi = glm::half_pi<float>();
constexpr int kBevelSteps = 3;
constexpr float kSame = 1e-6f;

// Sides N, E, S, W and the corners between consecutive sides: NE, SE, SW, NW. Positions in a
// cell's plane are (x, z): x toward E, z toward N.
enum Side { N, E, S, W };
constexpr std::array<Vec2, 4> kSideNormal = {Vec2{0, 1}, Vec2{1, 0}, Vec2{0, -1}, Vec2{-1, 0}};
enum Corner { NE, SE, SW, NW };

struct WallShape {
  std::array<bool, 4> open{};   // a track tile lies beyond this side
  std::array<bool, 4> notch{};  // a track tile touches this corner only
};

// One point of a wall's outline seen from above, with its outward normal and the rounding of
// the wall's top edge there (0 on sides that meet another wall).
struct OutlinePoint {
  Vec2 p;
  Vec2 n;
  float bevel = 0;
  // Where a straight side's top edge starts (straight sides only): at the point itself, or, next
  // to a rounded side, where that rounding reaches the top.
  Vec2 top{0};
};

OutlinePoint rounded(const Vec2& p, const Vec2& n) {
  return {p, n, kWallBevel, p - n * kWallBevel};
}
OutlinePoint straight(const Vec2& p, const Vec2& n) {
  return {p, n, 0, p};
}
// A straight side starting where a rounded one with normal `round_n` ends.
OutlinePoint straight_beside(const Vec2& p, const Vec2& n, const Vec2& round_n) {
  return {p, n, 0, p - round_n * kWallBevel};
}

// The outline, clockwise from above, starting at the NE corner. Sides toward a track stand back
// from it by the gap and are rounded; sides toward other walls run to the cell's edge, so that
// neighbouring walls join without a seam. A corner between two open sides is rounded; a corner
// that only touches a track is cut by a quarter circle of the gap's radius, which continues the
// faces of the two neighbouring walls round the track's corner.
std::vector<OutlinePoint> outline(const WallShape& shape) {
  std::vector<OutlinePoint> out;
  for (int k = 0; k < 4; ++k) {
    const int a = k;
    const int b = (k + 1) % 4;
    const Vec2 na = kSideNormal[a];
    const Vec2 nb = kSideNormal[b];
    const float oa = shape.open[a] ? 0.5f - kWallGap : 0.5f;
    const float ob = shape.open[b] ? 0.5f - kWallGap : 0.5f;
    if (shape.open[a] && shape.open[b]) {
      const Vec2 center = na * (oa - kWallCorner) + nb * (ob - kWallCorner);
      for (int s = 0; s <= kCornerSteps; ++s) {
        const float phi = kHalfPi * static_cast<float>(s) / kCornerSteps;
        const Vec2 n = na * std::cos(phi) + nb * std::sin(phi);
        out.push_back(rounded(center + n * kWallCorner, n));
      }
    } else if (shape.open[a]) {
      const Vec2 p = na * oa + nb * ob;
      out.push_back(rounded(p, na));
      out.push_back(straight_beside(p, nb, na));
    } else if (shape.open[b]) {
      const Vec2 p = na * oa + nb * ob;
      out.push_back(straight_beside(p, na, nb));
      out.push_back(rounded(p, nb));
    } else if (shape.notch[k]) {
      const Vec2 corner = (na + nb) * 0.5f;
      out.push_back(straight_beside(corner - nb * kWallGap, na, nb));
      for (int s = 0; s <= kNotchSteps; ++s) {
        const float phi = kHalfPi * static_cast<float>(s) / kNotchSteps;
        const Vec2 n = nb * std::cos(phi) + na * std::sin(phi);
        out.push_back(rounded(corner - n * kWallGap, n));
      }
      out.push_back(straight_beside(corner - na * kWallGap, nb, na));
    } else {
      const Vec2 corner = (na + nb) * 0.5f;
      out.push_back(straight(corner, na));
      out.push_back(straight(corner, nb));
    }
  }
  return out;
}

// Soft shade toward the floor, so that walls read as solid from above.
Vec4 shade(float y) {
  const float t = std::clamp(y / kWallHeight, 0.0f, 1.0f);
  const float v = 0.74f + 0.22f * t;
  return {v, v, v, 1};
}

class Builder {
 public:
  explicit Builder(engine::Mesh& mesh) : m_(mesh) {}

  std::uint32_t vertex(const Vec3& p, const Vec3& n, const Vec4& color) {
    m_.positions.push_back(p);
    m_.normals.push_back(glm::normalize(n));
    m_.colors.push_back(color);
    return static_cast<std::uint32_t>(m_.positions.size() - 1);
  }
  // A triangle whose front faces `facing` (front faces wind clockwise).
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vec3& facing) {
    const Vec3 cross =
        glm::cross(m_.positions[b] - m_.positions[a], m_.positions[c] - m_.positions[a]);
    if (glm::length(cross) < kSame) return;
    if (glm::dot(cross, facing) < 0) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    const Vec3 facing = m_.normals[a] + m_.normals[b] + m_.normals[c] + m_.normals[d];
    triangle(a, b, c, facing);
    triangle(a, c, d, facing);
  }
  [[nodiscard]] const Vec3& position(std::uint32_t i) const { return m_.positions[i]; }

 private:
  engine::Mesh& m_;
};

Vec3 at(const Vec2& p, float y) {
  return {p.x, y, p.y};
}

// The wall over one outline point, from the floor up and over its rounded edge to the top.
std::vector<std::uint32_t> column(Builder& b, const OutlinePoint& o) {
  const Vec3 n{o.n.x, 0, o.n.y};
  std::vector<std::uint32_t> col;
  col.push_back(b.vertex(at(o.p, 0), n, shade(0)));
  if (o.bevel <= 0) {
    col.push_back(b.vertex(at(o.top, kWallHeight), n, shade(kWallHeight)));
    return col;
  }
  for (int s = 0; s <= kBevelSteps; ++s) {
    const float theta = kHalfPi * static_cast<float>(s) / kBevelSteps;
    const Vec2 p = o.p - o.n * (o.bevel * (1 - std::cos(theta)));
    const float y = kWallHeight - o.bevel + o.bevel * std::sin(theta);
    col.push_back(
        b.vertex(at(p, y), n * std::cos(theta) + engine::kUp * std::sin(theta), shade(y)));
  }
  return col;
}

engine::MeshPtr wall(std::string name, const WallShape& shape) {
  auto mesh = std::make_shared<engine::Mesh>(std::move(name));
  Builder b(*mesh);
  const std::vector<OutlinePoint> points = outline(shape);
  const std::size_t count = points.size();

  std::vector<std::vector<std::uint32_t>> columns;
  columns.reserve(count);
  for (const OutlinePoint& o : points) columns.push_back(column(b, o));

  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t j = (i + 1) % count;
    const OutlinePoint& oi = points[i];
    const OutlinePoint& oj = points[j];
    if (glm::length(oi.p - oj.p) > kSame) {
      // Neighbours along the outline share their rounding, so their columns match.
      const std::vector<std::uint32_t>& ci = columns[i];
      const std::vector<std::uint32_t>& cj = columns[j];
      for (std::size_t k = 0; k + 1 < ci.size() && k + 1 < cj.size(); ++k) {
        b.quad(ci[k], ci[k + 1], cj[k + 1], cj[k]);
      }
    } else if ((oi.bevel > 0) != (oj.bevel > 0)) {
      // Where a rounded side meets one that runs on into the next wall, the straight side's
      // face stops under the rounding's top; the piece between that slope and the rounding is
      // filled in the straight side's plane, fanned from the foot of the corner.
      const OutlinePoint& flat = oi.bevel > 0 ? oj : oi;
      const std::vector<std::uint32_t>& arc = oi.bevel > 0 ? columns[i] : columns[j];
      const Vec3 facing{flat.n.x, 0, flat.n.y};
      const std::uint32_t foot = b.vertex(at(flat.p, 0), facing, shade(0));
      for (std::size_t k = 1; k + 1 < arc.size(); ++k) {
        const Vec3 p0 = b.position(arc[k]);
        const Vec3 p1 = b.position(arc[k + 1]);
        b.triangle(foot, b.vertex(p0, facing, shade(p0.y)), b.vertex(p1, facing, shade(p1.y)),
                   facing);
      }
    }
  }

  // The top: a fan from the middle over the inner edge of the outline. The outline is seen whole
  // from the middle of the cell (the roundings and cuts are small), so the fan covers it once.
  const std::uint32_t middle = b.vertex({0, kWallHeight, 0}, engine::kUp, shade(kWallHeight));
  std::vector<std::uint32_t> rim;
  rim.reserve(count);
  for (const OutlinePoint& o : points) {
    rim.push_back(b.vertex(at(o.bevel > 0 ? o.p - o.n * o.bevel : o.top, kWallHeight), engine::kUp,
                           shade(kWallHeight)));
  }
  for (std::size_t i = 0; i < count; ++i) {
    b.triangle(middle, rim[i], rim[(i + 1) % count], engine::kUp);
  }
  mesh->mark_modified();
  return mesh;
}

WallShape shape(std::initializer_list<Side> open, std::initializer_list<Corner> notch = {}) {
  WallShape s;
  for (const Side side : open) s.open[side] = true;
  for (const Corner corner : notch) s.notch[corner] = true;
  return s;
}

void append_painted(engine::Mesh& into, const engine::MeshPtr& part, float shade_value,
                    bool merge) {
  engine::mesh_builder::paint(*part, {shade_value, shade_value, shade_value, 1});
  engine::mesh_builder::append(into, *part, engine::Mat4{1}, merge);
}

}  // namespace

engine::MeshPtr ground(std::string_view name) {
  // Each mesh in the orientation the tiling table's angle 0 expects.
  struct Entry {
    std::string_view name;
    WallShape shape;
  };
  const Entry entries[] = {
      {"4", shape({N, E, S, W})}, {"1", shape({N, E, W})},      {"2", shape({N, S})},
      {"3", shape({N, W})},       {"201", shape({S, W}, {NE})}, {"0", shape({N})},
      {"200", shape({S}, {NE})},  {"202", shape({S}, {NW})},    {"203", shape({S}, {NE, NW})},
      {"100", shape({}, {NE})},   {"101", shape({}, {NW, NE})}, {"102", shape({}, {NW, NE, SE})},
  };
  for (const Entry& e : entries) {
    if (e.name == name) return wall(std::string(name), e.shape);
  }
  return nullptr;
}

engine::MeshPtr ground_block() {
  auto mesh = engine::mesh_builder::bevelled_box({0.96f, kWallHeight, 0.96f}, kWallBevel, 3,
                                                 {0, kWallHeight / 2, 0});
  mesh->name = "GroundDefault";
  engine::mesh_builder::paint(*mesh, shade(kWallHeight));
  return mesh;
}

// A tile's roundings are a few pixels across on a phone's board: one step on each face (two
// per edge, with smooth normals) draws them as smoothly as more would, and a board has a hundred
// tiles. No box has a face below: the lowest stands on the floor, the others in the box under
// them. Only the lowest shows its underside edge; the body's lower rounding stands out of the
// base, while the pad's is all under the body's top, so the pad's sides run straight down.
engine::MeshPtr raised_tile() {
  auto mesh = std::make_shared<engine::Mesh>("MapItem");
  namespace mb = engine::mesh_builder;
  constexpr float base = 0.04f;
  constexpr float pad = 0.035f;
  append_painted(*mesh,
                 mb::bevelled_box_open_below({0.96f, base, 0.96f}, 0.018f, 1, {0, base / 2, 0}),
                 0.7f, false);
  const float body = kTileHeight - pad;
  append_painted(*mesh,
                 mb::bevelled_box_open_below({0.9f, body - base / 2, 0.9f}, 0.07f, 1,
                                             {0, (body + base / 2) / 2, 0}),
                 0.88f, false);
  append_painted(*mesh, mb::bevelled_box_sunk({0.6f, pad * 2, 0.6f}, 0.03f, 1, {0, body, 0}), 1.0f,
                 false);
  return mesh;
}

// Like a raised tile: open below on the floor, and the inlay's lower half sunk in the dent's top.
engine::MeshPtr dent_tile() {
  auto mesh = std::make_shared<engine::Mesh>("Dent");
  namespace mb = engine::mesh_builder;
  append_painted(
      *mesh,
      mb::bevelled_box_open_below({0.93f, kDentHeight, 0.93f}, 0.03f, 2, {0, kDentHeight / 2, 0}),
      0.86f, false);
  append_painted(*mesh,
                 mb::bevelled_box_sunk({0.72f, 0.016f, 0.72f}, 0.008f, 1, {0, kDentHeight, 0}),
                 1.0f, false);
  return mesh;
}

engine::MeshPtr piece() {
  namespace mb = engine::mesh_builder;
  auto mesh = std::make_shared<engine::Mesh>("player");
  const float middle = kPieceLift + kPieceSize / 2;
  // Three steps a face (15 degrees each) keep the silhouette within a third of a pixel of a true
  // curve even where the piece is largest on screen; the smooth normals do the rest.
  engine::MeshPtr body = mb::bevelled_box(Vec3{kPieceSize}, 0.22f, 3, {0, middle, 0});
  // Lighter on top, darker underneath: the piece reads as round under the camera's light.
  body->colors.clear();
  for (const Vec3& p : body->positions) {
    const float t = (p.y - kPieceLift) / kPieceSize;
    const float v = 0.8f + 0.2f * t;
    body->colors.push_back({v, v, v, 1});
  }
  mb::append(*mesh, *body);
  // Two small eyes on the face that leads the slide (the mesh turns to its direction).
  for (const float side : {-1.0f, 1.0f}) {
    engine::MeshPtr eye = mb::sphere(0.055f, 12, 8);
    mb::paint(*eye, {0.16f, 0.16f, 0.22f, 1});
    const engine::Mat4 place = glm::scale(
        glm::translate(engine::Mat4{1}, Vec3{side * 0.14f, middle + 0.08f, kPieceSize / 2 - 0.01f}),
        Vec3{1, 1.4f, 0.5f});
    mb::append(*mesh, *eye, place, /*merge=*/true);
  }
  return mesh;
}

}  // namespace pondrix::board_meshes
