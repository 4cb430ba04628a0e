#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Object;
struct ObjectControl;

// Told once when a watched object dies, from the object's destructor: it must only note the
// fact (the object is half gone) and must not throw.
class DeathWatcher {
 public:
  virtual void object_died(const ObjectControl& control) noexcept = 0;

 protected:
  ~DeathWatcher() = default;
};

// Shared by an object and every handle to it; the object clears `target` when it dies, so a
// handle reads as empty from then on without ever touching freed memory. An object has at most
// one watcher; whoever sets it clears it when it stops caring.
struct ObjectControl {
  Object* target = nullptr;
  DeathWatcher* watcher = nullptr;
  // The watcher's own note about the object (a pool keeps the slot it handed the object out of
  // here, instead of a look-up table), meaningful only while the watcher is set.
  std::size_t watch_note = 0;
};

// Base of everything a handle can point at: game objects and components. Copying an object
// (templates clone components) gives the copy an identity of its own.
//
// The control block is made the first time it is asked for (a handle made, a watcher set):
// most components are never pointed at by a handle, and a block each was a heap block of every
// component of every board item and interface element. Objects live on the main thread, as
// their handles do, so the first request makes it without a lock.
class Object {
 public:
  Object() = default;
  Object(const Object&) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() {
    if (!control_) return;
    control_->target = nullptr;
    if (DeathWatcher* w = std::exchange(control_->watcher, nullptr)) w->object_died(*control_);
  }

  [[nodiscard]] const std::shared_ptr<ObjectControl>& control() const {
    if (!control_) {
      control_ = std::make_shared<ObjectControl>(ObjectControl{const_cast<Object*>(this)});
    }
    return control_;
  }

 private:
  mutable std::shared_ptr<ObjectControl> control_;
};

// A weak reference to an object. Never keep a raw pointer across frames: keep one of these.
template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT: reads like a null pointer on purpose
  Handle(T* object) : control_(object ? object->control() : nullptr) {}  // NOLINT
  Handle(T& object) : control_(object.control()) {}                      // NOLINT
  template <typename U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
      : Handle(other.get()) {}  // NOLINT

  [[nodiscard]] T* get() const {
    return control_ && control_->target ? static_cast<T*>(control_->target) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { control_.reset(); }

  friend bool operator==(const Handle& a, const Handle& b) { return a.control_ == b.control_; }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  std::shared_ptr<ObjectControl> control_;
};

// Originals to copies while a template is instantiated: a component's handles into its own
// tree are turned to the copy's objects (a button's target graphic, a scroll view's content),
// while handles to anything outside the copied tree stay as they are.
class CloneMap {
 public:
  void reserve(std::size_t count) { pairs_.reserve(count); }
  // Each original is added once, while the copy is built; lookups come after.
  void add(const Object& original, Object& copy) {
    pairs_.emplace_back(&original, &copy);
    sorted_ = false;
  }
  template <typename T>
  void remap(Handle<T>& handle) const {
    const T* target = handle.get();
    if (!target) return;
    if (Object* copy = find(static_cast<const Object*>(target))) {
      handle = Handle<T>(static_cast<T*>(copy));
    }
  }

 private:
  [[nodiscard]] Object* find(const Object* original) const {
    if (!sorted_) {
      std::sort(pairs_.begin(), pairs_.end());
      sorted_ = true;
    }
    const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), original,
                                     [](const auto& pair, const Object* o) { return pair.first < o; });
    return it != pairs_.end() && it->first == original ? it->second : nullptr;
  }

  // A sorted vector rather than a hash map: a template's tree is small and built once per copy.
  mutable std::vector<std::pair<const Object*, Object*>> pairs_;
  mutable bool sorted_ = true;
};

}  // namespace engine
