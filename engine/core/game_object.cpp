#include "engine/core/game_object.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() {
  detail::object_gone(*this);
  // Children first, then this object's components, so nothing outlives what it hangs from.
  children_.clear();
  components_.clear();
}

void GameObject::set_layer(int layer) {
  assert(layer >= 0 && layer < 32);
  // The assert vanishes when NDEBUG is defined, and then the clamp keeps the value in range: 40
  // becomes 31.
  layer_ = std::clamp(layer, 0, 31);
}

bool GameObject::active_in_hierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    // A store root makes everything below it inactive, whatever the objects' own flags say.
    if (!o->active_self_ || o->is_store_root_) return false;
  }
  return true;
}

bool GameObject::in_template_store() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (o->is_store_root_) return true;
  }
  return false;
}

void GameObject::set_active(bool active) {
  if (active == active_self_) return;
  const bool was = active_in_hierarchy();
  active_self_ = active;
  subtree_changed();
  const bool now = active_in_hierarchy();
  if (!scene_->loaded() || was == now) return;
  if (now) {
    scene_->activated(*this);
  } else {
    scene_->deactivated(*this);
  }
}

std::unique_ptr<GameObject> GameObject::detach_from_parent() {
  auto& siblings =
      parent_ ? parent_->children_ : (is_store_root_ ? scene_->stores_ : scene_->roots_);
  // From the end: the object that leaves is most often one that came last (a pool hands out
  // and takes back in turn, a board gives its items back from the last).
  const auto rit =
      std::find_if(siblings.rbegin(), siblings.rend(),
                   [this](const std::unique_ptr<GameObject>& p) { return p.get() == this; });
  if (rit == siblings.rend()) return nullptr;
  const auto it = std::prev(rit.base());
  if (parent_) parent_->subtree_changed();
  std::unique_ptr<GameObject> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
  if (parent == parent_) return;
  for (const GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      log_error("set_parent: '" + name_ + "' cannot become a child of its own descendant");
      return;
    }
  }
  // Only a move that keeps the world place needs it.
  Vec3 world_position{0};
  Quat world_rotation{1, 0, 0, 0};
  if (keep_world) {
    world_position = transform_.position();
    world_rotation = transform_.rotation();
  }
  const bool was = active_in_hierarchy();
  std::unique_ptr<GameObject> self = detach_from_parent();
  if (!self) return;
  parent_ = parent;
  (parent ? parent->children_ : scene_->roots_).push_back(std::move(self));
  subtree_changed();
  if (keep_world) {
    transform_.set_position(world_position);
    transform_.set_rotation(world_rotation);
  }
  const bool now = active_in_hierarchy();
  if (!scene_->loaded() || was == now) return;
  if (now) {
    scene_->activated(*this);
  } else {
    scene_->deactivated(*this);
  }
}

GameObject* GameObject::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

std::size_t GameObject::sibling_index() const {
  const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return i;
  }
  return 0;
}

void GameObject::set_sibling_index(std::size_t index) {
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  const std::size_t from = sibling_index();
  if (from >= siblings.size()) return;
  std::unique_ptr<GameObject> self = std::move(siblings[from]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
  index = std::min(index, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
  subtree_changed();
}

void GameObject::set_as_last_sibling() {
  set_sibling_index(static_cast<std::size_t>(-1));
}

GameObject* GameObject::find(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty segments are skipped, so "/Head//BtnStart" finds the same object as "Head/BtnStart",
    // and an empty path returns this object.
    if (segment.empty()) continue;
    const GameObject* next = nullptr;
    for (const auto& c : at->children_) {
      if (c->name_ == segment) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<GameObject*>(at);
}

GameObject& GameObject::create_child(std::string name) {
  return scene_->create_object(std::move(name), this);
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  components_.push_back(std::move(component));
  subtree_changed();
  if (scene_->loaded() && active_in_hierarchy()) {
    scene_->create_component(c);
    if (c.enabled_ && !c.live_ && !c.destroyed_ && active_in_hierarchy()) scene_->make_live(c);
  }
  return c;
}

}  // namespace engine
