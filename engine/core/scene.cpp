#include "engine/core/scene.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <typeinfo>

#include "engine/core/log.h"

namespace engine {
namespace {

Scene* g_current = nullptr;

// Objects of a subtree in pre-order, as plain pointers: hooks run during the walk may re-parent
// or destroy any of them, and one destroyed is struck from every list open on its thread (see
// object_gone), so a walk never reaches a freed object. Handles would cost two atomic counts per
// object and walk once other threads run, for a case that almost never happens.
void collect(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (std::size_t i = 0; i < root.child_count(); ++i) collect(*root.child(i), out);
}

class SubtreeList;
// The lists of the walks under way on this thread, innermost last.
thread_local std::vector<SubtreeList*> g_open_lists;

// The objects of one subtree, in a list kept from an earlier one: a board activates and
// deactivates hundreds of small subtrees, and a list of its own for each would be allocated
// and grown every time. Hooks that change other subtrees meanwhile take other lists.
class SubtreeList {
 public:
  explicit SubtreeList(GameObject& root) {
    std::vector<std::vector<GameObject*>>& kept = spares();
    if (!kept.empty()) {
      objects_ = std::move(kept.back());
      kept.pop_back();
    }
    collect(root, objects_);
    g_open_lists.push_back(this);
  }
  SubtreeList(const SubtreeList&) = delete;
  SubtreeList& operator=(const SubtreeList&) = delete;
  ~SubtreeList() {
    // Walks nest, so this list is the innermost one open.
    if (!g_open_lists.empty() && g_open_lists.back() == this) {
      g_open_lists.pop_back();
    } else {
      std::erase(g_open_lists, this);
    }
    objects_.clear();
    std::vector<std::vector<GameObject*>>& kept = spares();
    if (kept.size() >= kMaxKept) return;
    try {
      kept.push_back(std::move(objects_));
    } catch (...) {
      // Out of memory: the list is simply not kept.
    }
  }

  // The objects, null where one has been destroyed since the list was made.
  [[nodiscard]] const std::vector<GameObject*>& objects() const { return objects_; }
  void forget(const GameObject& object) noexcept {
    for (GameObject*& o : objects_) {
      if (o == &object) o = nullptr;
    }
  }

 private:
  static constexpr std::size_t kMaxKept = 16;
  static std::vector<std::vector<GameObject*>>& spares() {
    thread_local std::vector<std::vector<GameObject*>> kept;
    return kept;
  }
  std::vector<GameObject*> objects_;
};

}  // namespace

namespace detail {

void object_gone(const GameObject& object) noexcept {
  for (SubtreeList* list : g_open_lists) list->forget(object);
}

}  // namespace detail

Scene::Scene() {
  // The scheduler keeps pointers to the clocks, so it reads current values without being told of
  // each change.
  scheduler_.set_clocks(&time_.time, &time_.realtime, &time_.frame_count);
  auto store = std::make_unique<GameObject>(*this, "Templates");
  store->is_store_root_ = true;
  // With the root inactive, nothing below it is active in the hierarchy, so no hooks run for
  // templates.
  store->active_self_ = false;
  templates_ = store.get();
  stores_.push_back(std::move(store));
  g_current = this;
}

// Hooks still need the services and current(), so the live objects go first. Services are cleared
// after the stores because a collider's destructor may still call its physics world.
Scene::~Scene() {
  // Live objects leave with their disable and destroy hooks, last root first.
  while (!roots_.empty()) destroy_now(*roots_.back());
  stores_.clear();
  services_.clear();
  // A newer scene may have taken over the pointer, and it must then stay current.
  if (g_current == this) g_current = nullptr;
}

std::size_t Scene::new_service_slot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

Scene* Scene::current() {
  return g_current;
}

GameObject& Scene::create_object(std::string name, GameObject* parent) {
  auto made = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& ref = *made;
  ref.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(made));
  ref.subtree_changed();
  return ref;
}

GameObject& Scene::create_template(std::string name) {
  return create_object(std::move(name), templates_);
}

GameObject* Scene::find_template(std::string_view name) const {
  return templates_->find(name);
}

// Stores are kept apart from the roots, so load(), find() and find_with_tag() do not visit them;
// compact() does.
GameObject& Scene::create_store(std::string name) {
  auto store = std::make_unique<GameObject>(*this, std::move(name));
  store->is_store_root_ = true;
  store->active_self_ = false;
  GameObject& ref = *store;
  stores_.push_back(std::move(store));
  return ref;
}

namespace {

// Copies one object only: name, tag, layer and local transform. The builder in instantiate() adds
// the active flag, components and children.
std::unique_ptr<GameObject> clone_tree(Scene& scene, const GameObject& from, std::string name) {
  auto copy = std::make_unique<GameObject>(scene, std::move(name));
  copy->set_tag(from.tag());
  copy->set_layer(from.layer());
  copy->transform().set_local_position(from.transform().local_position());
  copy->transform().set_local_rotation(from.transform().local_rotation());
  copy->transform().set_local_scale(from.transform().local_scale());
  return copy;
}

}  // namespace

GameObject& Scene::instantiate(const GameObject& original, GameObject* parent) {
  // Build the copy detached and inactive, then attach it and activate it in one go, so that
  // creation hooks see the whole tree in place.
  struct Builder {
    Scene& scene;
    CloneMap map;
    std::vector<Component*> copies;
    void copy_into(GameObject& copy, const GameObject& from) {
      copy.active_self_ = from.active_self_;
      map.add(from, copy);
      copy.components_.reserve(from.components_.size());
      copy.children_.reserve(from.children_.size());
      for (const auto& c : from.components_) {
        if (!c || c->destroyed_) continue;
        std::unique_ptr<Component> cc = c->clone();
        if (!cc) {
          log_error(std::string("instantiate: component ") + c->type_name() + " of '" +
                    from.name() + "' cannot be copied");
          continue;
        }
        cc->owner_ = &copy;
        map.add(*c, *cc);
        copies.push_back(cc.get());
        copy.components_.push_back(std::move(cc));
      }
      for (const auto& child : from.children_) {
        std::unique_ptr<GameObject> cchild = clone_tree(scene, *child, child->name());
        cchild->parent_ = &copy;
        copy_into(*cchild, *child);
        copy.children_.push_back(std::move(cchild));
      }
    }
  };
  std::unique_ptr<GameObject> copy = clone_tree(*this, original, original.name() + "(Clone)");
  Builder builder{*this, {}, {}};
  builder.copy_into(*copy, original);
  for (Component* c : builder.copies) c->remap_references(builder.map);
  GameObject& ref = *copy;
  ref.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(copy));
  ref.subtree_changed();
  if (loaded_ && ref.active_in_hierarchy()) activated(ref);
  return ref;
}

// Several roots may share a name: if "UI/Menu" is not found under the first "UI", the next one is
// tried. A path without a slash returns the first root with that name.
GameObject* Scene::find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (GameObject* found = r->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

std::vector<GameObject*> Scene::find_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack;
  // Roots and children are pushed in reverse so that they pop in scene order.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // The children of an inactive object are never pushed, so its whole subtree is left out.
    if (!o->active_self()) continue;
    if (o->compare_tag(tag) && !o->destroy_pending()) out.push_back(o);
    for (std::size_t i = o->child_count(); i-- > 0;) stack.push_back(o->child(i));
  }
  return out;
}

void Scene::load() {
  if (loaded_) return;
  loaded_ = true;
  std::vector<GameObject*> objects;
  for (const auto& r : roots_) collect(*r, objects);
  const std::vector<Handle<GameObject>> all(objects.begin(), objects.end());
  for (const auto& h : all) {
    GameObject* o = h.get();
    if (!o || !o->active_in_hierarchy()) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      if (Component* c = o->components_[i].get()) create_component(*c);
    }
  }
  for (const auto& h : all) {
    GameObject* o = h.get();
    if (!o || !o->active_in_hierarchy()) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c && c->created_ && c->enabled_ && !c->live_ && !c->destroyed_ &&
          o->active_in_hierarchy()) {
        make_live(*c);
      }
    }
  }
}

void Scene::activated(GameObject& root) {
  const SubtreeList subtree(root);
  const std::vector<GameObject*>& objects = subtree.objects();
  for (GameObject* o : objects) {
    if (!o || !o->active_in_hierarchy()) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      if (Component* c = o->components_[i].get()) create_component(*c);
    }
  }
  for (GameObject* o : objects) {
    if (!o) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c && c->created_ && c->enabled_ && !c->live_ && !c->destroyed_ &&
          o->active_in_hierarchy()) {
        make_live(*c);
      }
    }
  }
}

void Scene::deactivated(GameObject& root) {
  const SubtreeList subtree(root);
  const std::vector<GameObject*>& objects = subtree.objects();
  for (GameObject* o : objects) {
    if (!o || o->active_in_hierarchy()) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c && c->live_) make_dead(*c, /*deactivation=*/true);
    }
  }
}

void Scene::create_component(Component& c) {
  if (c.created_ || c.destroyed_) return;
  // Set before the hook, so a nested activation cannot run on_create twice.
  c.created_ = true;
  c.on_create();
}

namespace {

// Per thread, the per-frame hooks each component type was found not to use (bit n: hook n), so
// that a new component of a known type joins only the lists of the hooks it uses. A slot holds
// one type; another type landing on it starts from nothing and learns again.
struct UnusedHooks {
  const std::type_info* type = nullptr;
  std::uint8_t mask = 0;
};
constexpr std::size_t kUnusedHookSlots = 256;
thread_local UnusedHooks g_unused_hooks[kUnusedHookSlots];

UnusedHooks& unused_hooks_slot(const std::type_info& type) {
  return g_unused_hooks[(reinterpret_cast<std::uintptr_t>(&type) >> 4) % kUnusedHookSlots];
}

}  // namespace

void Scene::make_live(Component& c) {
  c.live_ = true;
  ++live_count_;
  const std::type_info& type = typeid(c);
  if (const UnusedHooks& known = unused_hooks_slot(type); known.type == &type) {
    c.unused_hooks_ |= known.mask;
  }
  for (int h = 0; h < Component::kFrameHooks; ++h) {
    if (c.unused_hooks_ & (1u << h)) continue;
    c.hook_index_[h] = hooks_[h].items.size();
    hooks_[h].items.push_back(&c);
  }
  if (!c.started_) pending_start_.emplace_back(c);
  c.on_enable();
}

void Scene::make_dead(Component& c, bool deactivation) {
  c.live_ = false;
  --live_count_;
  for (int h = 0; h < Component::kFrameHooks; ++h) {
    HookList& list = hooks_[h];
    const std::size_t at = c.hook_index_[h];
    if (at < list.items.size() && list.items[at] == &c) {
      list.items[at] = nullptr;
      ++list.holes;
    }
  }
  if (deactivation) c.stop_tasks(/*include_invokes=*/false);
  c.on_disable();
}

void Scene::destroy(GameObject& object) {
  if (object.destroy_pending_) return;
  // The flag makes repeated requests in the same frame harmless: the object is queued once.
  object.destroy_pending_ = true;
  destroy_objects_.emplace_back(object);
}

void Scene::destroy(Component& component) {
  if (component.destroy_pending_ || component.destroyed_) return;
  component.destroy_pending_ = true;
  destroy_components_.emplace_back(component);
}

void Scene::destroy_immediate(GameObject& object) {
  destroy_now(object);
}
void Scene::destroy_immediate(Component& component) {
  destroy_now(component);
}

void Scene::destroy_now(GameObject& object) {
  const Handle<GameObject> self(object);
  object.destroy_pending_ = true;
  const SubtreeList subtree(object);
  const std::vector<GameObject*>& objects = subtree.objects();
  for (GameObject* o : objects) {
    if (o) {
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c && c->live_) make_dead(*c, /*deactivation=*/true);
      }
    }
  }
  for (GameObject* o : objects) {
    if (o) {
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (!c || c->destroyed_) continue;
        c->stop_tasks(/*include_invokes=*/true);
        c->destroyed_ = true;
        if (c->created_) c->on_destroy();
      }
    }
  }
  // The hooks may have destroyed the object already.
  if (!self) return;
  std::unique_ptr<GameObject> owned = object.detach_from_parent();
  owned.reset();
}

void Scene::destroy_now(Component& component) {
  if (component.destroyed_) return;
  if (component.live_) make_dead(component, /*deactivation=*/true);
  component.stop_tasks(/*include_invokes=*/true);
  component.destroyed_ = true;
  if (component.created_) component.on_destroy();
  GameObject* owner = component.owner_;
  owner->subtree_changed();
  for (auto& slot : owner->components_) {
    if (slot.get() == &component) {
      // The slot stays (as empty) until the sweep, so walks over the components keep their place.
      slot.reset();
      components_have_holes_ = true;
      break;
    }
  }
}

void Scene::sweep() {
  // Destroy hooks may queue more objects, so this repeats until both lists stay empty.
  while (!destroy_components_.empty() || !destroy_objects_.empty()) {
    // The list is moved out first, because hooks may append to the member while this one is being
    // walked.
    std::vector<Handle<Component>> components = std::move(destroy_components_);
    destroy_components_.clear();
    for (const auto& h : components) {
      if (Component* c = h.get()) destroy_now(*c);
    }
    std::vector<Handle<GameObject>> objects = std::move(destroy_objects_);
    destroy_objects_.clear();
    for (const auto& h : objects) {
      if (GameObject* o = h.get()) destroy_now(*o);
    }
  }
}

void Scene::compact() {
  for (int h = 0; h < Component::kFrameHooks; ++h) {
    HookList& list = hooks_[h];
    if (list.holes == 0) continue;
    std::size_t out = 0;
    for (Component* c : list.items) {
      if (!c) continue;
      c->hook_index_[h] = out;
      list.items[out++] = c;
    }
    list.items.resize(out);
    list.holes = 0;
  }
  if (components_have_holes_) {
    components_have_holes_ = false;
    std::vector<GameObject*> stack;
    for (const auto& r : roots_) stack.push_back(r.get());
    for (const auto& s : stores_) stack.push_back(s.get());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c; });
      for (const auto& child : o->children_) stack.push_back(child.get());
    }
  }
}

template <typename Call>
void Scene::for_each_live(int hook, Call call) {
  // Components enabled during the walk are appended past `count` and wait for the next frame.
  HookList& list = hooks_[hook];
  const std::size_t count = list.items.size();
  const auto bit = static_cast<std::uint8_t>(1u << hook);
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    call(*c);
    // The default ran: the type does not use this hook. (A component that left during its own
    // hook has had its slot cleared already.)
    if ((c = list.items[i]) && (c->unused_hooks_ & bit)) {
      list.items[i] = nullptr;
      ++list.holes;
      UnusedHooks& known = unused_hooks_slot(typeid(*c));
      if (known.type != &typeid(*c)) known = {&typeid(*c), 0};
      known.mask |= bit;
    }
  }
}

void Scene::physics_step() {
  time_.fixed_time += Time::fixed_delta_time;
  for_each_live(Component::kPhysicsStepHook, [](Component& c) { c.on_physics_step(); });
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->after_physics_step();
  scheduler_.resume_physics_waiters();
}

void Scene::run_frame(double real_seconds) {
  if (!loaded_) load();
  if (real_seconds < 0) real_seconds = 0;
  ++time_.frame_count;
  time_.unscaled_delta_time = static_cast<float>(real_seconds);
  time_.realtime += real_seconds;
  const double game_dt =
      std::min(real_seconds, static_cast<double>(Time::max_delta_time)) * time_.time_scale;
  time_.delta_time = static_cast<float>(game_dt);
  time_.time += game_dt;

  // 1. Fixed physics steps for the game time that has passed.
  accumulator_ += game_dt;
  int steps = 0;
  while (accumulator_ + 1e-9 >= Time::fixed_delta_time && steps < Time::max_physics_steps) {
    physics_step();
    accumulator_ -= Time::fixed_delta_time;
    ++steps;
  }
  if (steps == Time::max_physics_steps)
    accumulator_ = std::min<double>(accumulator_, Time::fixed_delta_time);
  time_.physics_steps_this_frame = steps;

  // 2. First-frame hooks.
  std::vector<Handle<Component>> starting = std::move(pending_start_);
  pending_start_.clear();
  for (const auto& h : starting) {
    Component* c = h.get();
    if (!c || c->started_) continue;
    if (!c->live_) {
      // Disabled before its first frame: it starts when it is next enabled.
      continue;
    }
    c->started_ = true;
    c->on_start();
  }
  // 3. Input routing, then frame updates (a component that started this frame updates this
  // frame too).
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->before_updates();
  for_each_live(Component::kUpdateHook, [](Component& c) {
    if (c.started_) c.on_update();
  });
  // 4. Routines.
  scheduler_.resume_frame_waiters();
  // 5. Tweens.
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->update_tweens();
  // 6. Late updates.
  for_each_live(Component::kLateUpdateHook, [](Component& c) {
    if (c.started_) c.on_late_update();
  });
  // 7. Render.
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->render();
  // 8. End of frame.
  scheduler_.resume_end_of_frame_waiters();
  // 9. Sweep.
  sweep();
  compact();
}

}  // namespace engine
