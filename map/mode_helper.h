#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {
class GameObject;
class MeshFilter;
class MeshRenderer;
class Scene;
}  // namespace engine

namespace pondrix {

// Shows a skin on the interface's preview model, the child "Mode/Cube" of this object. The
// model is seen by a camera of its own ("Mode/Camera") that draws it into `preview`, the picture
// the interface's raw images show (the store's preview, the skin heads).
class ModeHelper : public engine::Component {
 public:
  static constexpr const char* kModelPath = "Mode/Cube";
  static constexpr const char* kCameraPath = "Mode/Camera";
  // The object layer of the preview model: only the preview camera draws it, and the main
  // camera leaves it out.
  static constexpr int kPreviewLayer = 30;
  static constexpr int kPreviewPixels = 256;

  [[nodiscard]] static ModeHelper* Instance() { return instance; }

  engine::Handle<engine::MeshRenderer> m_skin;
  engine::Handle<engine::MeshFilter> m_mesh;
  // The preview camera's picture (found at creation; null without the camera).
  engine::TexturePtr preview;

  // Puts `material` on the model's renderer and `mesh` in its mesh holder.
  void update_mode(engine::MaterialPtr material, engine::MeshPtr mesh);

  [[nodiscard]] const char* type_name() const override { return "ModeHelper"; }

 protected:
  void on_create() override;
  void on_destroy() override;

 private:
  static inline ModeHelper* instance = nullptr;
};

// Below `mode`: the model "Cube" showing `mesh` in `material` on the preview layer, and the
// camera "Camera" that draws it into a new square transparent picture of kPreviewPixels (its
// return). Several rigs may share the layer when they stand far enough apart.
engine::GameObject& add_preview_model(engine::GameObject& mode, engine::MeshPtr mesh,
                                      engine::MaterialPtr material);
[[nodiscard]] engine::TexturePtr add_preview_camera(engine::GameObject& mode);

// Composes the preview: an object with a ModeHelper, the model "Mode/Cube" showing `mesh` in
// `material` on the preview layer, far from the board, and "Mode/Camera" drawing it into a
// square transparent picture of kPreviewPixels.
engine::GameObject& add_mode_preview(engine::Scene& scene, engine::MeshPtr mesh,
                                     engine::MaterialPtr material);

}  // namespace pondrix
