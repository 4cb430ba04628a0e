#pragma once

#include <memory>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class Camera;
class Canvas;
class Light;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
class TextMesh;
class TrailRenderer;
struct Texture;

// Draws a scene's render model. A window backend installs one through RenderWorld; a headless
// run installs none and nothing is drawn.
class SceneRenderer {
 public:
  virtual ~SceneRenderer() = default;
  // Called in the render phase of the frame. Must not change the scene.
  virtual void render(Scene& scene) = 0;
};

// One thing to draw: a live renderer with its mesh and its object's world matrix.
struct RenderItem {
  const MeshRenderer* renderer = nullptr;
  const MeshFilter* filter = nullptr;
  Mat4 world{1};
};

// The scene's render phase. The renderer belongs to whoever installs it (the backend, which holds
// the GL context it needs); the scene only watches it, so either may go first.
class RenderWorld : public SceneService {
 public:
  using SceneService::SceneService;

  void set_renderer(std::weak_ptr<SceneRenderer> renderer) { renderer_ = std::move(renderer); }
  [[nodiscard]] std::shared_ptr<SceneRenderer> renderer() const { return renderer_.lock(); }

  void render() override;

 private:
  std::weak_ptr<SceneRenderer> renderer_;
};

// Every component of type T that is active and enabled in the live scene, in scene order.
template <typename T>
void collect_live(const Scene& scene, std::vector<T*>& out) {
  std::vector<T*> found;
  for (const auto& root : scene.roots()) {
    found.clear();
    root->get_components_in_children(found);
    for (T* c : found) {
      if (c->is_active_and_enabled()) out.push_back(c);
    }
  }
}

// Mesh renderers (not particle renderers) that have a mesh to draw, with their world matrices.
void collect_render_items(const Scene& scene, std::vector<RenderItem>& out);

// Everything a frame draws, each kind in scene order as collect_live finds it, gathered in one
// walk of the live scene: a renderer that looked for each kind apart would walk the whole tree
// (and every object's parent chain) once per kind and camera.
struct RenderSet {
  std::vector<Camera*> cameras;
  std::vector<RenderItem> items;
  std::vector<TrailRenderer*> trails;
  std::vector<ParticleSystem*> particle_systems;
  std::vector<TextMesh*> texts;
  std::vector<Canvas*> canvases;
  Light* light = nullptr;  // the first live one, as Light::main
  // The pictures something live shows: a raw image's, or a material's on a live mesh. A camera
  // drawing into a picture nobody shows this frame can skip it (the store's previews behind a
  // closed layer), and draws it again the frame something shows it.
  std::vector<const Texture*> shown_textures;
  [[nodiscard]] bool shows(const Texture* picture) const;
  void clear();
};
void collect_render_set(const Scene& scene, RenderSet& out);

}  // namespace engine
