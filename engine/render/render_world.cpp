/*
 * Runs the scene's draw phase and gathers what there is to draw. While an installed renderer is
 * alive the whole scene is handed to it; otherwise pending captures are filled with a blank
 * picture. Collecting items is a separate step that appends to the caller's list.
 */
#include "engine/render/render_world.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/screen_capture.h"

namespace engine {

void RenderWorld::render() {
  // The lock keeps the renderer alive for the whole draw.
  if (const std::shared_ptr<SceneRenderer> renderer = renderer_.lock()) {
    renderer->render(scene());
    return;
  }
  // Headless: nobody draws, but a screenshot request must not wait forever.
  if (ScreenCapture* capture = scene().find_service<ScreenCapture>();
      capture && capture->pending()) {
    capture->fulfil_blank(ScreenCapture::kHeadlessWidth, ScreenCapture::kHeadlessHeight);
  }
}

void collect_render_items(const Scene& scene, std::vector<RenderItem>& out) {
  std::vector<MeshRenderer*> renderers;
  collect_live(scene, renderers);
  out.reserve(out.size() + renderers.size());
  for (const MeshRenderer* r : renderers) {
    // Particle renderers are mesh renderers too, so the search can return them.
    if (dynamic_cast<const ParticleRenderer*>(r)) continue;
    const MeshFilter* filter = r->game_object().get_component<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
    out.push_back({r, filter, r->transform().local_to_world()});
  }
}

}  // namespace engine
