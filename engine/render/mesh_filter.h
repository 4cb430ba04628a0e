#pragma once

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace engine {

// Holds the mesh a MeshRenderer on the same object draws. The mesh is shared: template copies
// and every tile built from one asset point at the same data.
class MeshFilter : public Cloneable<MeshFilter> {
 public:
  MeshPtr mesh;

  [[nodiscard]] const char* type_name() const override { return "MeshFilter"; }
};

}  // namespace engine
