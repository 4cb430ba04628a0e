#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "framework/object_pool_container.h"

namespace pondrix {

// How a pool tells its items apart and whether one still exists. Plain values are their own key.
template <typename T>
struct ObjectPoolTraits {
  using Key = T;
  [[nodiscard]] static Key key(const T& item) { return item; }
  [[nodiscard]] static bool alive(const T&) { return true; }
};

// Handles are told apart by the object's control block: the slot's handle keeps it allocated,
// so its address is never reused while the pool knows the item. A destroyed item has no key and
// is never found again.
template <typename U>
struct ObjectPoolTraits<engine::Handle<U>> {
  using Key = const engine::ObjectControl*;
  [[nodiscard]] static Key key(const engine::Handle<U>& item) {
    return item ? item->control().get() : nullptr;
  }
  [[nodiscard]] static bool alive(const engine::Handle<U>& item) { return static_cast<bool>(item); }
};

// A growing pool of items made by a factory. Items handed out stay marked as in use until given
// back; the pool never shrinks and never touches an item in use.
template <typename T, typename Traits = ObjectPoolTraits<T>>
class ObjectPool {
 public:
  ObjectPool(std::function<T()> factoryFunc, int initialSize)
      : factoryFunc(std::move(factoryFunc)) {
    const std::size_t n = initialSize > 0 ? static_cast<std::size_t>(initialSize) : 0;
    list.reserve(n);
    lookup.reserve(n);
    Warm(initialSize);
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  void Warm(int capacity) {
    for (int i = 0; i < capacity; ++i) CreateContainer();
  }

  ObjectPoolContainer<T>& CreateContainer() {
    auto slot = std::make_unique<ObjectPoolContainer<T>>();
    slot->Item = factoryFunc();
    list.push_back(std::move(slot));
    return *list.back();
  }

  // Round robin from the slot after the last one taken; a new slot at the end when every slot
  // is in use. Returns an item that is not alive only when the factory cannot make one.
  T GetItem() {
    ObjectPoolContainer<T>* taken = nullptr;
    for (int i = 0; i < Count(); ++i) {
      lastIndex += 1;
      if (lastIndex > Count() - 1) lastIndex = 0;
      ObjectPoolContainer<T>& slot = *list[static_cast<std::size_t>(lastIndex)];
      if (!slot.Used) {
        taken = &slot;
        break;
      }
    }
    if (!taken) taken = &CreateContainer();
    // A free item destroyed behind the pool's back (its parent went away) is made anew.
    if (!Traits::alive(taken->Item)) taken->Item = factoryFunc();
    if (!Traits::alive(taken->Item)) return taken->Item;
    taken->Consume();
    lookup[Traits::key(taken->Item)] = taken;
    return taken->Item;
  }

  // Gives an item back; an item the pool did not hand out is ignored.
  void ReleaseItem(const T& item) {
    if (!Traits::alive(item)) return;
    const auto it = lookup.find(Traits::key(item));
    if (it == lookup.end()) return;
    it->second->Release();
    lookup.erase(it);
  }
  // The untyped form: a value that does not hold a T is ignored.
  void ReleaseItem(const std::any& item) {
    if (const T* typed = std::any_cast<T>(&item)) ReleaseItem(*typed);
  }

  [[nodiscard]] int Count() const { return static_cast<int>(list.size()); }
  [[nodiscard]] int CountUsedItems() const { return static_cast<int>(lookup.size()); }
  [[nodiscard]] const std::vector<std::unique_ptr<ObjectPoolContainer<T>>>& slots() const {
    return list;
  }

 private:
  // Slots are held by pointer so that `lookup` stays valid while `list` grows.
  std::vector<std::unique_ptr<ObjectPoolContainer<T>>> list;
  std::unordered_map<typename Traits::Key, ObjectPoolContainer<T>*> lookup;
  std::function<T()> factoryFunc;
  int lastIndex = 0;
};

}  // namespace pondrix
