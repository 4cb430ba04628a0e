#pragma once

#include "engine/render/mesh_renderer.h"

namespace engine {

// Draws the particles of the ParticleSystem on its object as camera-facing soft discs. The first
// material's "_Color" tints every particle; its blend mode picks additive or alpha blending
// (an opaque material draws alpha blended). With no material they are white, alpha blended.
class ParticleRenderer : public Cloneable<ParticleRenderer, MeshRenderer> {
 public:
  // Particle sizes are multiplied by this.
  float size_scale = 1;

  [[nodiscard]] const char* type_name() const override { return "ParticleRenderer"; }
};

}  // namespace engine
