#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

// Draws the MeshFilter's mesh of its object with a list of materials (material i draws sub-mesh
// i). Materials are shared by default; material()/materials() give this renderer its own copies
// the first time they are called, so colouring one tile leaves its neighbours alone.
class MeshRenderer : public Cloneable<MeshRenderer> {
 public:
  MeshRenderer() = default;
  // A copy points at the same materials, its own copies included: it makes copies of its own
  // when material() is first called on it.
  MeshRenderer(const MeshRenderer& other);

  // A blob shadow is drawn under renderers that cast one.
  bool cast_shadows = false;
  // Within a render queue, lower orders draw first.
  int sorting_order = 0;
  // A dark edge round the silhouette, this thick in the mesh's units (0: none), in a deeper
  // shade of the main colour, so the object reads against a surface of its own colour.
  float outline_width = 0;
  // A white light on the edges turned away from the viewer, added to the material's own.
  float rim_light = 0;

  [[nodiscard]] const std::vector<MaterialPtr>& shared_materials() const { return materials_; }
  void set_shared_materials(std::vector<MaterialPtr> materials);
  // The first material, shared with whoever else uses it (null when there is none).
  [[nodiscard]] MaterialPtr shared_material() const;
  void set_shared_material(MaterialPtr material);

  // The first material as this renderer's own copy (made on first call; null when there is none).
  MaterialPtr material();
  // Every material as this renderer's own copy.
  std::vector<MaterialPtr> materials();
  // Takes these as this renderer's own: material() will not copy them again.
  void set_materials(std::vector<MaterialPtr> materials);

  [[nodiscard]] const char* type_name() const override { return "MeshRenderer"; }

 private:
  MaterialPtr own(std::size_t index);

  [[nodiscard]] bool owned(std::size_t index) const {
    return index < kOwnedBits && (owned_ >> index & 1u) != 0;
  }

  // Which materials are this renderer's own, a bit each: kept in place rather than in a vector of
  // their own, since every board item carries a renderer. A material past the last bit is never
  // marked, and asked for as its own it is copied each time (no mesh has that many parts).
  static constexpr std::size_t kOwnedBits = 64;
  std::vector<MaterialPtr> materials_;
  std::uint64_t owned_ = 0;
};

}  // namespace engine
