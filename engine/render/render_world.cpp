#include "engine/render/render_world.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/screen_capture.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"

namespace engine {

namespace {

// What a component is to the renderer, as bits; it depends on its class alone, so each class is
// asked once and every later component of it costs a type lookup instead of a cast per kind.
enum RenderKind : unsigned {
  kCameraKind = 1u << 0,
  kMeshKind = 1u << 1,  // a mesh renderer that is not a particle renderer
  kTrailKind = 1u << 2,
  kParticlesKind = 1u << 3,
  kTextKind = 1u << 4,
  kCanvasKind = 1u << 5,
  kLightKind = 1u << 6,
  kRawImageKind = 1u << 7,
};

unsigned render_kind(const Component& c) {
  thread_local std::unordered_map<std::type_index, unsigned> kinds;
  const auto [it, fresh] = kinds.try_emplace(std::type_index(typeid(c)), 0u);
  if (fresh) {
    unsigned kind = 0;
    if (dynamic_cast<const Camera*>(&c)) kind |= kCameraKind;
    if (dynamic_cast<const MeshRenderer*>(&c) && !dynamic_cast<const ParticleRenderer*>(&c)) {
      kind |= kMeshKind;
    }
    if (dynamic_cast<const TrailRenderer*>(&c)) kind |= kTrailKind;
    if (dynamic_cast<const ParticleSystem*>(&c)) kind |= kParticlesKind;
    if (dynamic_cast<const TextMesh*>(&c)) kind |= kTextKind;
    if (dynamic_cast<const Canvas*>(&c)) kind |= kCanvasKind;
    if (dynamic_cast<const Light*>(&c)) kind |= kLightKind;
    if (dynamic_cast<const RawImage*>(&c)) kind |= kRawImageKind;
    it->second = kind;
  }
  return it->second;
}

// Inactive objects hide their whole subtree; below an active one, a component counts when it is
// live (active and enabled), which is what collect_live keeps too.
void gather(const GameObject& object, RenderSet& out) {
  if (!object.active_self()) return;
  for (const auto& owned : object.components()) {
    Component* c = owned.get();
    if (!c->is_active_and_enabled()) continue;
    const unsigned kind = render_kind(*c);
    if (kind == 0) continue;
    if (kind & kCameraKind) out.cameras.push_back(static_cast<Camera*>(c));
    if (kind & kMeshKind) {
      const auto* r = static_cast<const MeshRenderer*>(c);
      const MeshFilter* filter = object.get_component<MeshFilter>();
      if (filter && filter->mesh && !filter->mesh->indices.empty()) {
        out.items.push_back({r, filter, r->transform().local_to_world()});
        for (const MaterialPtr& m : r->shared_materials()) {
          if (m && m->main_texture) out.shown_textures.push_back(m->main_texture.get());
        }
      }
    }
    if (kind & kTrailKind) out.trails.push_back(static_cast<TrailRenderer*>(c));
    if (kind & kParticlesKind) out.particle_systems.push_back(static_cast<ParticleSystem*>(c));
    if (kind & kTextKind) out.texts.push_back(static_cast<TextMesh*>(c));
    if (kind & kCanvasKind) out.canvases.push_back(static_cast<Canvas*>(c));
    if ((kind & kLightKind) && !out.light) out.light = static_cast<Light*>(c);
    if (kind & kRawImageKind) {
      if (const Texture* picture = static_cast<const RawImage*>(c)->texture.get()) {
        out.shown_textures.push_back(picture);
      }
    }
  }
  for (std::size_t i = 0; i < object.child_count(); ++i) gather(*object.child(i), out);
}

}  // namespace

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
  RenderSet set;
  collect_render_set(scene, set);
  out.insert(out.end(), set.items.begin(), set.items.end());
}

void RenderSet::clear() {
  cameras.clear();
  items.clear();
  trails.clear();
  particle_systems.clear();
  texts.clear();
  canvases.clear();
  light = nullptr;
  shown_textures.clear();
}

bool RenderSet::shows(const Texture* picture) const {
  return std::find(shown_textures.begin(), shown_textures.end(), picture) != shown_textures.end();
}

void collect_render_set(const Scene& scene, RenderSet& out) {
  out.clear();
  for (const auto& root : scene.roots()) gather(*root, out);
}

}  // namespace engine
