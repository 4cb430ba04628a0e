/*
 * Picks the main camera of a scene and builds the matrices that take world points to the screen.
 * The view matrix comes from the object's transform, the projection from the camera's own fields,
 * and the viewport conversion chains the two.
 */
#include "engine/render/camera.h"

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/render_world.h"

namespace engine {

Camera* Camera::main(const Scene& scene) {
  std::vector<Camera*> cameras;
  collect_live(scene, cameras);
  // Done before the tag is looked at, so a camera that draws into a picture loses even when
  // tagged.
  std::erase_if(cameras, [](const Camera* c) { return c->target_texture != nullptr; });
  for (Camera* c : cameras) {
    if (c->game_object().compare_tag("MainCamera")) return c;
  }
  return cameras.empty() ? nullptr : cameras.front();
}

Camera* Camera::main() {
  const Scene* scene = Scene::current();
  return scene ? main(*scene) : nullptr;
}

Mat4 Camera::view_matrix() const {
  const Transform& t = transform();
  const Vec3 eye = t.position();
  return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projection_matrix(float aspect) const {
  if (aspect <= 0) aspect = 1;
  if (orthographic) {
    const float h = orthographic_size;
    return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near_clip, far_clip);
  }
  return glm::perspectiveLH_NO(glm::radians(field_of_view), aspect, near_clip, far_clip);
}

Vec3 Camera::world_to_viewport_point(const Vec3& world, float aspect) const {
  const Vec4 view = view_matrix() * Vec4(world, 1);
  const Vec4 clip = projection_matrix(aspect) * view;
  const float w = clip.w != 0 ? clip.w : 1e-6f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

}  // namespace engine
