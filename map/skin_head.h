#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace pondrix {

// The head of a skin for the store's tile: the piece in that skin, drawn once into a picture of
// its own by a preview rig. The skin never changes, so once the renderer has filled the picture
// the rig's camera goes off and the picture keeps what it holds.
class SkinHead : public engine::Component {
 public:
  engine::Handle<engine::Camera> camera;
  engine::TexturePtr head;

  [[nodiscard]] bool drawn() const { return head && head->revision() != first_revision; }

  [[nodiscard]] const char* type_name() const override { return "SkinHead"; }

 protected:
  void on_create() override;
  void on_update() override;

 private:
  std::uint64_t first_revision = 0;
};

// A rig for skin `slot` far from the board and from every other rig (they share the preview
// layer), showing `mesh` in `material`; returns its picture.
[[nodiscard]] engine::TexturePtr add_skin_head(engine::Scene& scene, int slot, engine::MeshPtr mesh,
                                               engine::MaterialPtr material);

}  // namespace pondrix
