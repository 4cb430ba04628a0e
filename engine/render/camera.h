#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Scene;

// Looks along its object's forward (+z) with its up (+y). The game's main camera looks down at
// the board, screen-up = +z, screen-right = +x.
class Camera : public Cloneable<Camera> {
 public:
  // Vertical field of view, degrees.
  float field_of_view = 60;
  float near_clip = 0.3f;
  float far_clip = 1000;
  bool orthographic = false;
  float orthographic_size = 5;  // half the view's height in world units
  static constexpr Vec4 kDefaultBackground{0.78f, 0.86f, 0.97f, 1};

  // Behind everything; the renderer shades it into a soft vertical gradient.
  Vec4 background_color = kDefaultBackground;
  // Cameras draw in rising depth order.
  float depth = 0;
  // The object layers (bit n: layer n) this camera draws.
  std::uint32_t culling_mask = 0xFFFFFFFFu;
  // Set: the camera draws into this picture (its width and height, a clear of
  // background_color, alpha included, instead of the screen's gradient) rather than onto the
  // screen, and is never the main camera. A window's renderer refills it every frame it draws
  // in which something live shows it (a raw image, or a material of a live mesh), and marks it
  // modified; otherwise, and without a renderer, it keeps what it holds.
  TexturePtr target_texture;

  [[nodiscard]] bool draws_layer(int layer) const {
    return layer >= 0 && layer < 32 && ((culling_mask >> layer) & 1u) != 0;
  }

  // The camera whose object is tagged "MainCamera" (else the first camera) among the enabled
  // cameras of `scene` that draw on the screen, or of Scene::current(); null when there is none.
  [[nodiscard]] static Camera* main(const Scene& scene);
  [[nodiscard]] static Camera* main();

  [[nodiscard]] Mat4 view_matrix() const;
  // GL clip space (depth -1..1) for a viewport of `aspect` = width / height.
  [[nodiscard]] Mat4 projection_matrix(float aspect) const;
  // (0,0) bottom left to (1,1) top right of the viewport; z is the distance along the view.
  [[nodiscard]] Vec3 world_to_viewport_point(const Vec3& world, float aspect) const;

  [[nodiscard]] const char* type_name() const override { return "Camera"; }

 protected:
  // A live camera is on its scene's list of cameras, which `main` looks through instead of the
  // whole scene.
  void on_enable() override;
  void on_disable() override;
};

}  // namespace engine
