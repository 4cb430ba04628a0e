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
// so its address is never reused while the slot holds the item. A destroyed item has no key of
// its own; its slot remembers the key it was handed out under.
template <typename U>
struct ObjectPoolTraits<engine::Handle<U>> {
  using Key = const engine::ObjectControl*;
  [[nodiscard]] static Key key(const engine::Handle<U>& item) {
    return item ? item->control().get() : nullptr;
  }
  [[nodiscard]] static bool alive(const engine::Handle<U>& item) { return static_cast<bool>(item); }
};

// A pool of items made by a factory. An item handed out stays in use until it is given back or
// destroyed by its holder: callers may destroy what they were given instead of giving it back,
// so a slot whose item no longer exists is free again and gets a new item when the search takes
// it. Without that every destroyed copy would hold a slot for good and the pool would grow for
// as long as the game runs. A live item in use is never touched.
template <typename T, typename Traits = ObjectPoolTraits<T>>
class ObjectPool {
 public:
  using Key = typename Traits::Key;
  // A slot and the key its item was handed out under, needed to drop the `lookup` entry once
  // the item is gone and can no longer tell its key.
  struct Slot : ObjectPoolContainer<T> {
    Key key{};
  };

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

  Slot& CreateContainer() {
    auto slot = std::make_unique<Slot>();
    slot->Item = factoryFunc();
    list.push_back(std::move(slot));
    return *list.back();
  }

  // Round robin from the slot after the last one taken; a new slot at the end only when every
  // slot holds a live item in use. Returns an item that is not alive only when the factory
  // cannot make one.
  T GetItem() {
    Slot* taken = nullptr;
    for (int i = 0; i < Count(); ++i) {
      lastIndex += 1;
      if (lastIndex > Count() - 1) lastIndex = 0;
      Slot& slot = *list[static_cast<std::size_t>(lastIndex)];
      if (!slot.Used || !Traits::alive(slot.Item)) {
        taken = &slot;
        break;
      }
    }
    if (!taken) taken = &CreateContainer();
    if (taken->Used) {
      // Handed out and destroyed by its holder. The entry goes before the old item's handle is
      // dropped: until then no new item can share its key.
      lookup.erase(taken->key);
      taken->Release();
    }
    // A free item destroyed behind the pool's back (its parent went away) is made anew too.
    if (!Traits::alive(taken->Item)) taken->Item = factoryFunc();
    if (!Traits::alive(taken->Item)) return taken->Item;
    taken->Consume();
    taken->key = Traits::key(taken->Item);
    lookup[taken->key] = taken;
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
  // Items handed out that still exist. Entries of destroyed items wait in `lookup` until the
  // search reaches their slots (at most one per slot), so this walks them; it is for reports,
  // not for requests.
  [[nodiscard]] int CountUsedItems() const {
    int used = 0;
    for (const auto& [key, slot] : lookup) used += Traits::alive(slot->Item) ? 1 : 0;
    return used;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Slot>>& slots() const { return list; }

 private:
  // Slots are held by pointer so that `lookup` stays valid while `list` grows.
  std::vector<std::unique_ptr<Slot>> list;
  std::unordered_map<Key, Slot*> lookup;
  std::function<T()> factoryFunc;
  int lastIndex = 0;
};

}  // namespace pondrix
