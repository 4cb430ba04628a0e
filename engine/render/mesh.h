#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// An axis-aligned box given by centre and half size, in a mesh's own space.
struct MeshBounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};

  [[nodiscard]] Vec3 min() const { return center - extents; }
  [[nodiscard]] Vec3 max() const { return center + extents; }
  [[nodiscard]] Vec3 size() const { return extents * 2.0f; }
  [[nodiscard]] static MeshBounds from_min_max(const Vec3& lo, const Vec3& hi) {
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  // The box around this one after `m` (a world box of a local one).
  [[nodiscard]] MeshBounds transformed(const Mat4& m) const;
};

// A range of `indices` drawn with one material: material i of a renderer draws sub-mesh i, and
// materials beyond the last sub-mesh draw the last one again.
struct SubMesh {
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
};

// Shared mesh data. Triangles wind clockwise seen from their front (the left-handed world's
// convention). Empty `normals`, `uvs` or `colors` mean: none given (the renderer uses up, zero and
// white). Whoever edits the arrays calls mark_modified() so renderers upload them again.
class Mesh {
 public:
  Mesh();
  explicit Mesh(std::string mesh_name) : Mesh() { name = std::move(mesh_name); }
  // A copy is a new mesh: renderers cache it on its own.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Vec4> colors;
  std::vector<std::uint32_t> indices;
  // Empty: one sub-mesh of every index.
  std::vector<SubMesh> submeshes;
  MeshBounds bounds;

  [[nodiscard]] std::size_t vertex_count() const { return positions.size(); }
  [[nodiscard]] std::size_t submesh_count() const {
    return submeshes.empty() ? 1 : submeshes.size();
  }
  // The range material `material_index` draws.
  [[nodiscard]] SubMesh submesh_for(std::size_t material_index) const;

  void recalculate_bounds();
  // Smooth normals from the triangles (area weighted).
  void recalculate_normals();
  // Shorthand for edits: bounds again and a new revision.
  void mark_modified() {
    recalculate_bounds();
    ++revision_;
  }

  // Unique per mesh for the life of the process (cache key); the revision counts edits.
  [[nodiscard]] std::uint64_t id() const { return id_; }
  [[nodiscard]] std::uint64_t revision() const { return revision_; }

 private:
  std::uint64_t id_;
  std::uint64_t revision_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
