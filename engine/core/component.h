#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Scene;
class Transform;
struct Time;

// A behaviour attached to a game object. Hooks, in the order the scene runs them:
//   on_create      once, the first time its object is active in the hierarchy;
//   on_enable      each time it becomes active-and-enabled; on_disable each time it stops being so;
//   on_start       once, before its first frame update;
//   on_physics_step, on_update, on_late_update   each physics step / frame;
//   on_destroy     when it (or its object) is destroyed, after on_disable.
// Scene load runs on_create for every active object in scene order, then on_enable likewise.
// Deactivating the object stops the component's routines; disabling the component alone does not.
class Component : public Object {
 public:
  Component() = default;
  // Copies (for templates) keep designer fields and the enabled flag, nothing of the lifecycle.
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  [[nodiscard]] GameObject& game_object() const { return *owner_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] Scene& scene() const;
  [[nodiscard]] const Time& time() const;

  [[nodiscard]] bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  [[nodiscard]] bool is_active_and_enabled() const { return live_; }

  // Starts a routine owned by this component (runs it up to its first wait).
  RoutinePtr start_routine(Routine routine);
  void stop_routine(const RoutinePtr& routine) { Scheduler::stop(routine); }
  void stop_all_routines();

  // Timed calls on game time; they keep running while the object is inactive.
  RoutinePtr invoke(double delay, std::function<void()> fn);
  RoutinePtr invoke_repeating(double delay, double period, std::function<void()> fn);
  void cancel_invokes();

  // Makes a copy for a template instance; components that can be copied derive from Cloneable.
  [[nodiscard]] virtual std::unique_ptr<Component> clone() const { return nullptr; }
  // After a copy of a whole tree is built: turns the copy's handles into the original tree into
  // handles into the copied tree.
  virtual void remap_references(const CloneMap& /*map*/) {}
  [[nodiscard]] virtual const char* type_name() const { return "Component"; }

 protected:
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_start() {}
  virtual void on_destroy() {}

 private:
  friend class GameObject;
  friend class Scene;

  // The per-frame hooks. The scene calls each only on the components whose type overrides it:
  // the defaults tell it so the first time they run, and the scene drops the component (and
  // every later one of its type) from that hook's list. They are private so that no override
  // can call the empty default and be taken for a type that does not use the hook.
  virtual void on_physics_step() { hook_unused(kPhysicsStepHook); }
  virtual void on_update() { hook_unused(kUpdateHook); }
  virtual void on_late_update() { hook_unused(kLateUpdateHook); }

  static constexpr int kPhysicsStepHook = 0;
  static constexpr int kUpdateHook = 1;
  static constexpr int kLateUpdateHook = 2;
  static constexpr int kFrameHooks = 3;
  void hook_unused(int hook) { unused_hooks_ |= static_cast<std::uint8_t>(1u << hook); }

  void stop_tasks(bool include_invokes);

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;  // enable hook ran and disable has not
  bool started_ = false;
  bool destroy_pending_ = false;
  bool destroyed_ = false;
  // Hooks whose default ran on this component (bit n: hook n), so its type does not use them.
  std::uint8_t unused_hooks_ = 0;
  // Its place in each per-frame hook's list while live.
  std::size_t hook_index_[kFrameHooks] = {0, 0, 0};
  std::vector<RoutinePtr> tasks_;
};

namespace detail {

// A cast of a component to T that remembers, per dynamic type, where the cast lands: the answer
// of dynamic_cast depends only on the object's complete type, and asking it afresh (a walk over
// the type's bases comparing type names) is what made looking up components dear. Per thread,
// so scenes on several threads never share it.
template <typename T>
T* component_cast(Component* c) {
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
    bool converts = false;
  };
  constexpr std::size_t kSlots = 64;
  thread_local Slot slots[kSlots];
  const std::type_info* type = &typeid(*c);
  Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots];
  if (slot.type != type) {
    T* cast = dynamic_cast<T*>(c);
    slot.type = type;
    slot.converts = cast != nullptr;
    slot.offset = cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(c) : 0;
    return cast;
  }
  if (!slot.converts) return nullptr;
  return static_cast<T*>(static_cast<void*>(reinterpret_cast<char*>(c) + slot.offset));
}

}  // namespace detail

// Gives a component a copy for template instances: `class Tile : public Cloneable<Tile> {...}`.
template <typename Derived, typename Base = Component>
class Cloneable : public Base {
 public:
  using Base::Base;
  [[nodiscard]] std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace engine
