/*
 * Holds the logic behind mesh data: identity for renderer caches, sub-mesh lookup, and bounds and
 * normals worked out from the arrays. A copy gets a fresh id, while assignment keeps the target's
 * id and raises its revision.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
std::uint64_t next_mesh_id() {
  // Atomic, so meshes made on several threads still get different ids.
  static std::atomic<std::uint64_t> counter{1};
  return counter.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

MeshBounds MeshBounds::transformed(const Mat4& m) const {
  // Arvo's method: the new half size is the absolute matrix applied to the old one.
  const Vec3 c = Vec3(m * Vec4(center, 1));
  // A box of half size (1, 1, 0) turned 45 degrees about z gets 0.707 + 0.707 = 1.414 along both x
  // and y. The matrix is indexed column first.
  Vec3 e{0};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) e[row] += std::abs(m[col][row]) * extents[col];
  }
  return {c, e};
}

Mesh::Mesh() : id_(next_mesh_id()) {}

Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      uvs(other.uvs),
      colors(other.colors),
      indices(other.indices),
      submeshes(other.submeshes),
      bounds(other.bounds),
      id_(next_mesh_id()) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  name = other.name;
  positions = other.positions;
  normals = other.normals;
  uvs = other.uvs;
  colors = other.colors;
  indices = other.indices;
  submeshes = other.submeshes;
  bounds = other.bounds;
  ++revision_;
  return *this;
}

SubMesh Mesh::submesh_for(std::size_t material_index) const {
  if (submeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
  return submeshes[std::min(material_index, submeshes.size() - 1)];
}

// Leaves the revision alone; mark_modified is the call that also raises it.
void Mesh::recalculate_bounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  Vec3 lo = positions.front();
  Vec3 hi = lo;
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds = MeshBounds::from_min_max(lo, hi);
}

// The cross product's length is twice the triangle's area, so adding it unnormalised lets large
// triangles weigh more. Triangles with an index out of range are skipped.
void Mesh::recalculate_normals() {
  normals.assign(positions.size(), Vec3{0});
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Clockwise front faces in a left-handed world: cross(b - a, c - a) points out of the front.
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) {
    const float len = glm::length(n);
    // Vertices without a usable triangle get up rather than a division by zero.
    n = len > 1e-12f ? n / len : Vec3{0, 1, 0};
  }
  ++revision_;
}

}  // namespace engine
