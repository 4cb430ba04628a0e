#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class GameObject;

namespace detail {
// Told by each game object as it goes: strikes it from the lists of the scene's walks under way
// on this thread (activation, deactivation, destruction), whose hooks may destroy what the walk
// has yet to reach.
void object_gone(const GameObject& object) noexcept;
}  // namespace detail

class Scene;

// A node of the scene: name, tag, layer, active flag, parent and ordered children, a transform and
// components. The parent owns its children; the scene owns the roots. Activation and re-parenting
// take effect at once (enable hooks run inside the call); destruction waits for the frame's sweep.
class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  [[nodiscard]] const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  [[nodiscard]] int layer() const { return layer_; }
  void set_layer(int layer);

  [[nodiscard]] Scene& scene() const { return *scene_; }
  [[nodiscard]] Transform& transform() { return transform_; }
  [[nodiscard]] const Transform& transform() const { return transform_; }

  [[nodiscard]] bool active_self() const { return active_self_; }
  [[nodiscard]] bool active_in_hierarchy() const;
  void set_active(bool active);
  // Marked for destruction at the next sweep.
  [[nodiscard]] bool destroy_pending() const { return destroy_pending_; }
  // Part of a template or another inactive store outside the live scene.
  [[nodiscard]] bool in_template_store() const;

  [[nodiscard]] GameObject* parent() const { return parent_; }
  // Moves this object under `parent` (nullptr: a scene root). With `keep_world` the world
  // position and rotation stay; otherwise the local values do.
  void set_parent(GameObject* parent, bool keep_world = true);
  [[nodiscard]] std::size_t child_count() const { return children_.size(); }
  [[nodiscard]] GameObject* child(std::size_t index) const;
  [[nodiscard]] std::size_t sibling_index() const;
  void set_sibling_index(std::size_t index);
  void set_as_last_sibling();
  // "Head/BtnStart": each segment names a direct child, first match in order; inactive children
  // are found too.
  [[nodiscard]] GameObject* find(std::string_view path) const;
  // A new empty child (active) named `name`.
  GameObject& create_child(std::string name);

  template <typename T, typename... Args>
  T& add_component(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  // Attaches an existing component (template copies); runs its hooks if the object is live.
  Component& attach(std::unique_ptr<Component> component);

  template <typename T>
  [[nodiscard]] T* get_component() const {
    for (const auto& c : components_) {
      if (!c || c->destroyed_) continue;
      if (T* t = detail::component_cast<T>(c.get())) return t;
    }
    return nullptr;
  }
  template <typename T>
  [[nodiscard]] T* get_component_in_children(bool include_inactive = false) const {
    if (include_inactive || active_in_hierarchy()) {
      if (T* t = get_component<T>()) return t;
    }
    for (const auto& child : children_) {
      if (T* t = child->get_component_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy()) return;
    for (const auto& c : components_) {
      if (!c || c->destroyed_) continue;
      if (T* t = detail::component_cast<T>(c.get())) out.push_back(t);
    }
    for (const auto& child : children_) child->get_components_in_children(out, include_inactive);
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
    return components_;
  }

  // Changes whenever something in this object's subtree changes: a transform, an active flag, a
  // child or a component coming or going. What a cache of the subtree was built at; it does not
  // see the fields of components (a mesh filter's mesh, say), which such a cache must check.
  [[nodiscard]] std::uint64_t subtree_version() const { return subtree_version_; }
  void subtree_changed() {
    for (GameObject* o = this; o; o = o->parent_) ++o->subtree_version_;
  }

 private:
  friend class Scene;
  friend class Component;

  std::unique_ptr<GameObject> detach_from_parent();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool destroy_pending_ = false;
  bool is_store_root_ = false;
  GameObject* parent_ = nullptr;
  std::uint64_t subtree_version_ = 0;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace engine
