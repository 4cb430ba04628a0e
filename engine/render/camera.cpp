#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// The scene's live cameras, in the order they went live: a scene holds a few, against the
// hundreds of objects a walk of the scene would visit for each look-up of the main camera.
class LiveCameras : public SceneService {
 public:
  using SceneService::SceneService;
  std::vector<Camera*> cameras;
};

// The sibling indices from the top of the scene down to `object`.
std::vector<std::size_t> place_in_scene(const GameObject& object) {
  std::vector<std::size_t> place;
  for (const GameObject* o = &object; o; o = o->parent()) place.push_back(o->sibling_index());
  std::reverse(place.begin(), place.end());
  return place;
}

std::size_t index_on_object(const Component& c) {
  const auto& components = c.game_object().components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (components[i].get() == &c) return i;
  }
  return components.size();
}

// Whether a walk of the scene (each object before its children, its components in order)
// reaches `a` before `b`.
bool comes_before(const Component& a, const Component& b) {
  if (&a.game_object() == &b.game_object()) return index_on_object(a) < index_on_object(b);
  return place_in_scene(a.game_object()) < place_in_scene(b.game_object());
}

}  // namespace

Camera* Camera::main(const Scene& scene) {
  const LiveCameras* live = scene.find_service<LiveCameras>();
  if (!live) return nullptr;
  // The first tagged one in scene order, else the first of all; what decides it (tags, pictures
  // to draw into, the order of objects) is read here, so nothing has to keep a choice up to date.
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  for (Camera* c : live->cameras) {
    if (c->target_texture) continue;
    if (!first || comes_before(*c, *first)) first = c;
    if (c->game_object().compare_tag("MainCamera") && (!tagged || comes_before(*c, *tagged))) {
      tagged = c;
    }
  }
  return tagged ? tagged : first;
}

void Camera::on_enable() {
  scene().service<LiveCameras>().cameras.push_back(this);
}

void Camera::on_disable() {
  std::erase(scene().service<LiveCameras>().cameras, this);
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
