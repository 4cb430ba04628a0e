/*
 * Finds a scene's main light, the first one collected or null, and derives its direction from its
 * object's forward.
 */
#include "engine/render/light.h"

#include <vector>

#include "engine/core/transform.h"
#include "engine/render/render_world.h"

namespace engine {

Light* Light::main(const Scene& scene) {
  std::vector<Light*> lights;
  collect_live(scene, lights);
  return lights.empty() ? nullptr : lights.front();
}

Vec3 Light::direction() const {
  return glm::normalize(transform().forward());
}

}  // namespace engine
