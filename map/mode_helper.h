#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {
class MeshFilter;
class MeshRenderer;
}  // namespace engine

namespace pondrix {

// Shows a skin on the interface's preview model, the child "Mode/Cube" of this object.
class ModeHelper : public engine::Component {
 public:
  static constexpr const char* kModelPath = "Mode/Cube";

  [[nodiscard]] static ModeHelper* Instance() { return instance; }

  engine::Handle<engine::MeshRenderer> m_skin;
  engine::Handle<engine::MeshFilter> m_mesh;

  // Puts `material` on the model's renderer and `mesh` in its mesh holder.
  void update_mode(engine::MaterialPtr material, engine::MeshPtr mesh);

  [[nodiscard]] const char* type_name() const override { return "ModeHelper"; }

 protected:
  void on_create() override;
  void on_destroy() override;

 private:
  static inline ModeHelper* instance = nullptr;
};

}  // namespace pondrix
