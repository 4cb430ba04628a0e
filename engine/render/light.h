#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Scene;

// A directional light shining along its object's forward. The renderer uses the first enabled
// one; with none it lights from above and a little behind the camera.
class Light : public Cloneable<Light> {
 public:
  Vec3 color{1.0f, 0.98f, 0.94f};
  float intensity = 1.0f;
  // Light that reaches every face, added to the direct light.
  Vec3 ambient{0.42f, 0.45f, 0.52f};
  // How dark blob shadows under shadow casters are (0 none, 1 black).
  float shadow_strength = 0.35f;

  [[nodiscard]] static Light* main(const Scene& scene);
  // Unit vector the light travels along.
  [[nodiscard]] Vec3 direction() const;

  [[nodiscard]] const char* type_name() const override { return "Light"; }
};

}  // namespace engine
