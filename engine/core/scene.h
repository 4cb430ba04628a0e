#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

class Scene;

// A subsystem of a scene (physics, tweens, rendering, ...), created on first use through
// Scene::service<T>() and called at its fixed places in the frame.
class SceneService {
 public:
  explicit SceneService(Scene& scene) : scene_(&scene) {}
  SceneService(const SceneService&) = delete;
  SceneService& operator=(const SceneService&) = delete;
  virtual ~SceneService() = default;

  // After the physics-step hooks of each physics step: contacts.
  virtual void after_physics_step() {}
  // After the first-frame hooks, before the frame updates: input routing.
  virtual void before_updates() {}
  // After the frame's routines: tweens.
  virtual void update_tweens() {}
  // After the late updates. Must not change the scene.
  virtual void render() {}

  [[nodiscard]] Scene& scene() const { return *scene_; }

 private:
  Scene* scene_;
};

// The live scene and its frame. One frame, in order:
//   1. zero or more fixed physics steps: physics-step hooks, then contacts (services), then
//      routines waiting for the physics step;
//   2. first-frame hooks of components that have not had one;
//   3. input routing (services), then frame updates;
//   4. routines waiting for the next frame, for game seconds, for real seconds;
//   5. tweens (services);
//   6. late updates;
//   7. render (services; no side effects);
//   8. routines waiting for the end of the frame;
//   9. the sweep: deferred destruction.
// Every walk tolerates changes made during it: components enabled during a phase join in the
// next frame, destroyed ones are skipped.
class Scene {
 public:
  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  // The scene static code reaches (the most recently created one still alive).
  [[nodiscard]] static Scene* current();

  // A new object, a root or a child of `parent`.
  GameObject& create_object(std::string name, GameObject* parent = nullptr);
  // A template: an inactive tree kept outside the live scene, copied by instantiate().
  GameObject& create_template(std::string name);
  [[nodiscard]] GameObject* find_template(std::string_view name) const;
  // A store root for objects kept out of the live scene (pools): never active in the hierarchy.
  GameObject& create_store(std::string name);
  // Copies `original` and its subtree under `parent` (nullptr: a root). The copy of the root is
  // named after the original plus "(Clone)" and is active when the original's own flag is set,
  // running its creation and enable hooks at once.
  GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);

  // "Root/Child/Grandchild", first match by name.
  [[nodiscard]] GameObject* find(std::string_view path) const;
  [[nodiscard]] std::vector<GameObject*> find_with_tag(std::string_view tag) const;
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

  // Runs creation then enable hooks for every active object in scene order.
  void load();
  [[nodiscard]] bool loaded() const { return loaded_; }
  // One frame that took `real_seconds` of real time.
  void run_frame(double real_seconds);

  [[nodiscard]] const Time& time() const { return time_; }
  void set_time_scale(float scale) { time_.time_scale = scale < 0 ? 0 : scale; }
  [[nodiscard]] Scheduler& scheduler() { return scheduler_; }

  // Deferred to the sweep at the end of the frame.
  void destroy(GameObject& object);
  void destroy(Component& component);
  // At once. Not for the object whose hook is running.
  void destroy_immediate(GameObject& object);
  void destroy_immediate(Component& component);

  template <typename T>
  T& service() {
    if (T* found = find_service<T>()) return *found;
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    const std::size_t slot = service_slot<T>();
    if (service_index_.size() <= slot) service_index_.resize(slot + 1, nullptr);
    service_index_[slot] = made.get();
    services_.push_back(std::move(made));
    return ref;
  }
  template <typename T>
  [[nodiscard]] T* find_service() const {
    const std::size_t slot = service_slot<T>();
    return slot < service_index_.size() ? static_cast<T*>(service_index_[slot]) : nullptr;
  }

  // Number of components taking frame updates now (for tests and benchmarks).
  [[nodiscard]] std::size_t live_component_count() const { return live_count_; }

 private:
  friend class GameObject;
  friend class Component;

  // Each service type's place in service_index_, the same in every scene, given out in the order
  // the types are first asked for: a look-up is an index, where a table keyed by the type hashed
  // its name (every collider enabled asks for the physics world).
  [[nodiscard]] static std::size_t new_service_slot();
  template <typename T>
  [[nodiscard]] static std::size_t service_slot() {
    static const std::size_t slot = new_service_slot();
    return slot;
  }

  void activated(GameObject& root);
  void deactivated(GameObject& root);
  void create_component(Component& c);
  void make_live(Component& c);
  void make_dead(Component& c, bool deactivation);
  void destroy_now(GameObject& object);
  void destroy_now(Component& component);
  void sweep();
  void compact();
  void physics_step();
  template <typename Call>
  void for_each_live(int hook, Call call);

  // Declared first so that it is destroyed last: components stop their routines on the way out.
  Scheduler scheduler_;
  Time time_;
  double accumulator_ = 0;
  bool loaded_ = false;
  std::vector<std::unique_ptr<SceneService>> services_;
  // By service_slot; null where this scene has no service of that type.
  std::vector<SceneService*> service_index_;
  // Per per-frame hook, the live components whose type uses it, in the order they went live;
  // a component that leaves or turns out not to use the hook leaves a hole until the compaction
  // at the end of the frame.
  struct HookList {
    std::vector<Component*> items;
    std::size_t holes = 0;
  };
  HookList hooks_[Component::kFrameHooks];
  std::size_t live_count_ = 0;
  std::vector<Handle<Component>> pending_start_;
  std::vector<Handle<GameObject>> destroy_objects_;
  std::vector<Handle<Component>> destroy_components_;
  bool components_have_holes_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> stores_;
  GameObject* templates_ = nullptr;
};

// Shorthands for component code.
inline void destroy(GameObject& object) {
  object.scene().destroy(object);
}

}  // namespace engine
