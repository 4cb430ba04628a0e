#pragma once

#include <any>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "framework/object_pool_container.h"

namespace pondrix {

// How a pool tells its items apart, whether one still exists, and how it learns that one died.
// Plain values are their own key and never die.
template <typename T>
struct ObjectPoolTraits {
  using Key = T;
  // Whether an item carries the note of the pool that handed it out (see watch); otherwise the
  // pool finds an item's slot by its key.
  static constexpr bool kNotesSlot = false;
  [[nodiscard]] static Key key(const T& item) { return item; }
  [[nodiscard]] static bool alive(const T&) { return true; }
  static void watch(const T&, engine::DeathWatcher*, std::size_t /*slot*/ = 0) {}
};

// Handles are told apart by the object's control block: the slot's handle keeps it allocated,
// so its address is never reused while the slot holds the item. The pool watches the items it
// hands out, so that a slot whose item is destroyed is free at once, and notes the slot on the
// control block beside itself: giving an item back or hearing of its death needs no look-up.
template <typename U>
struct ObjectPoolTraits<engine::Handle<U>> {
  using Key = const engine::ObjectControl*;
  static constexpr bool kNotesSlot = true;
  [[nodiscard]] static Key key(const engine::Handle<U>& item) {
    return item ? item->control().get() : nullptr;
  }
  [[nodiscard]] static bool alive(const engine::Handle<U>& item) { return static_cast<bool>(item); }
  // nullptr stops watching.
  static void watch(const engine::Handle<U>& item, engine::DeathWatcher* watcher,
                    std::size_t slot = 0) {
    if (!item) return;
    engine::ObjectControl& control = *item->control();
    control.watcher = watcher;
    control.watch_note = slot;
  }
  // The object an item stands for, which carries the note.
  using Target = U;
  [[nodiscard]] static engine::ObjectControl& control(const U& object) {
    return *object.control();
  }
  [[nodiscard]] static bool stands_for(const engine::Handle<U>& item, const U& object) {
    return item.get() == &object;
  }
};

namespace detail {

// A set of slot indices that finds the first member at or after an index in a few word steps:
// one bit per slot, and one summary bit per word of 64 slots that holds any member.
class SlotSet {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  void resize(std::size_t slots) {
    words_.resize((slots + 63) / 64);
    summary_.resize((words_.size() + 63) / 64);
  }
  void insert(std::size_t i) {
    std::uint64_t& w = words_[i / 64];
    if (w & bit(i)) return;
    w |= bit(i);
    summary_[i / 4096] |= bit(i / 64);
    ++count_;
  }
  void erase(std::size_t i) {
    std::uint64_t& w = words_[i / 64];
    if (!(w & bit(i))) return;
    w &= ~bit(i);
    if (!w) summary_[i / 4096] &= ~bit(i / 64);
    --count_;
  }
  [[nodiscard]] std::size_t size() const { return count_; }
  // The first member at or after `from`, else the first of all; npos when empty.
  [[nodiscard]] std::size_t next_cyclic(std::size_t from) const {
    const std::size_t found = next(from);
    return found != npos ? found : next(0);
  }

 private:
  [[nodiscard]] static std::uint64_t bit(std::size_t i) { return std::uint64_t{1} << (i % 64); }
  // Bits of `word` at or above position `from % 64`.
  [[nodiscard]] static std::uint64_t from_bit(std::uint64_t word, std::size_t from) {
    return word & (~std::uint64_t{0} << (from % 64));
  }
  [[nodiscard]] std::size_t next(std::size_t from) const {
    std::size_t w = from / 64;
    if (w >= words_.size()) return npos;
    if (const std::uint64_t bits = from_bit(words_[w], from)) return w * 64 + lowest(bits);
    // The next word that holds a member, through the summary.
    for (std::size_t s = (w + 1) / 64, start = w + 1; s < summary_.size(); ++s, start = s * 64) {
      if (const std::uint64_t words = from_bit(summary_[s], start)) {
        w = s * 64 + lowest(words);
        return w * 64 + lowest(words_[w]);
      }
    }
    return npos;
  }
  [[nodiscard]] static std::size_t lowest(std::uint64_t bits) {
    return static_cast<std::size_t>(std::countr_zero(bits));
  }

  std::vector<std::uint64_t> words_;
  std::vector<std::uint64_t> summary_;
  std::size_t count_ = 0;
};

}  // namespace detail

// The nodes of entries taken out of a node-based map `Map`, kept for the entries put in later:
// a pool hands out and takes back the same few hundred copies with every board, and would
// otherwise allocate and free a node for each, every time.
template <typename Map>
class SpareNodes {
 public:
  // map[key] = value, in a kept node when a new entry is needed and one is there.
  template <typename Value>
  void assign(Map& map, const typename Map::key_type& key, Value&& value) {
    if (const auto it = map.find(key); it != map.end()) {
      it->second = std::forward<Value>(value);
      return;
    }
    if (spare_.empty()) {
      map.emplace(key, std::forward<Value>(value));
      return;
    }
    typename Map::node_type node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = key;
    node.mapped() = std::forward<Value>(value);
    map.insert(std::move(node));
  }
  // Keeps the node of an entry taken out of the map; what it held is let go at once.
  void keep(typename Map::node_type node) {
    if (node.empty()) return;
    node.mapped() = {};
    spare_.push_back(std::move(node));
  }

 private:
  std::vector<typename Map::node_type> spare_;
};

// A pool of items made by a factory. An item handed out stays in use until it is given back or
// destroyed by its holder: callers may destroy what they were given instead of giving it back,
// so a slot whose item no longer exists is free again and gets a new item on its turn. Without
// that every destroyed copy would hold a slot for good and the pool would grow for as long as
// the game runs. A live item in use is never touched.
//
// The pool keeps the free slots in a set (a slot is freed when its item comes back or dies), so
// a request costs the same however many slots are in use.
template <typename T, typename Traits = ObjectPoolTraits<T>>
class ObjectPool final : private engine::DeathWatcher {
 public:
  using Key = typename Traits::Key;
  using Slot = ObjectPoolContainer<T>;

  ObjectPool(std::function<T()> factoryFunc, int initialSize)
      : factoryFunc(std::move(factoryFunc)) {
    const std::size_t n = initialSize > 0 ? static_cast<std::size_t>(initialSize) : 0;
    list.reserve(n);
    lookup.reserve(n);
    Warm(initialSize);
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  ~ObjectPool() {
    // Items in use outlive the pool; none may tell it of its death afterwards.
    if constexpr (Traits::kNotesSlot) {
      for (const auto& slot : list) {
        if (slot->Used && slot->Item && Holds(*slot->Item)) Traits::watch(slot->Item, nullptr);
      }
    } else {
      for (const auto& [key, index] : lookup) Traits::watch(list[index]->Item, nullptr);
    }
  }

  void Warm(int capacity) {
    for (int i = 0; i < capacity; ++i) CreateContainer();
  }

  Slot& CreateContainer() { return AddFree(factoryFunc()); }
  // A free slot at the end holding `item`, which the caller made instead of the factory: one
  // the pool may hand out as it is, as it would one of its own.
  Slot& AddFree(T item) {
    auto slot = std::make_unique<Slot>();
    slot->Item = std::move(item);
    list.push_back(std::move(slot));
    free.resize(list.size());
    free.insert(list.size() - 1);
    return *list.back();
  }

  // Round robin: the first free slot from the one after the last one taken; a new slot at the
  // end (the round going on from where it was) only when every slot holds a live item in use.
  // Returns an item that is not alive only when the factory cannot make one.
  T GetItem() {
    const std::size_t from =
        list.empty() ? 0 : (static_cast<std::size_t>(lastIndex) + 1) % list.size();
    std::size_t index = free.next_cyclic(from);
    if (index == detail::SlotSet::npos) {
      CreateContainer();
      index = list.size() - 1;
    } else {
      lastIndex = static_cast<int>(index);
    }
    Slot& taken = *list[index];
    // An item destroyed while free (its parent went away), or after it was handed out, is made
    // anew.
    if (!Traits::alive(taken.Item)) taken.Item = factoryFunc();
    if (!Traits::alive(taken.Item)) return taken.Item;
    taken.Consume();
    free.erase(index);
    if constexpr (Traits::kNotesSlot) {
      ++used_;
    } else {
      spare.assign(lookup, Traits::key(taken.Item), index);
    }
    Traits::watch(taken.Item, this, index);
    return taken.Item;
  }

  // Gives an item back; an item the pool did not hand out is ignored.
  void ReleaseItem(const T& item) {
    if (!Traits::alive(item)) return;
    if constexpr (Traits::kNotesSlot) {
      FreeSlot(Withdraw(*item));
    } else {
      const auto it = lookup.find(Traits::key(item));
      if (it == lookup.end()) return;
      Traits::watch(item, nullptr);
      release(it, /*keep_node=*/true);
    }
  }
  // Gives an item back in two steps, for a holder that runs code in between which may ask the
  // pool for items: once withdrawn the item is no longer held (its death goes unheard), while
  // its slot stays taken so that nothing hands it out, until FreeSlot frees the slot. Withdraw
  // returns the slot, or npos for an item the pool does not hold.
  static constexpr std::size_t npos = detail::SlotSet::npos;
  template <typename Object>
  [[nodiscard]] std::size_t Withdraw(const Object& object) requires Traits::kNotesSlot {
    if (!Holds(object)) return npos;
    engine::ObjectControl& control = Traits::control(object);
    control.watcher = nullptr;
    return control.watch_note;
  }
  void FreeSlot(std::size_t slot) requires Traits::kNotesSlot {
    if (slot < list.size() && list[slot]->Used) release_slot(slot);
  }
  // Whether the object an item stands for is one this pool handed out and has not had back (nor
  // seen die).
  template <typename Object>
  [[nodiscard]] bool Holds(const Object& object) const requires Traits::kNotesSlot {
    static_assert(std::is_same_v<Object, typename Traits::Target>);
    const engine::ObjectControl& control = Traits::control(object);
    if (control.watcher != this) return false;
    const std::size_t slot = control.watch_note;
    return slot < list.size() && list[slot]->Used && Traits::stands_for(list[slot]->Item, object);
  }
  // Whether `watcher`, an object's watcher, is this pool: the first test of Holds, made without
  // reading the pool, for a holder that picks among many pools.
  [[nodiscard]] bool IsWatcher(const engine::DeathWatcher* watcher) const {
    return watcher == this;
  }
  // The untyped form: a value that does not hold a T is ignored.
  void ReleaseItem(const std::any& item) {
    if (const T* typed = std::any_cast<T>(&item)) ReleaseItem(*typed);
  }

  // Empties a pool that has no item in use, keeping its factory, and returns what its slots
  // held (some may have died), for a holder that lets them go; a pool with items in use keeps
  // everything and returns nothing.
  [[nodiscard]] std::vector<T> TakeAllFree() {
    std::vector<T> items;
    if (CountUsedItems() > 0 || list.empty()) return items;
    items.reserve(list.size());
    for (const auto& slot : list) items.push_back(std::move(slot->Item));
    list.clear();
    free = {};
    lastIndex = 0;
    return items;
  }

  [[nodiscard]] int Count() const { return static_cast<int>(list.size()); }
  // Slots not in use (an item among them that died meanwhile is made anew on its turn).
  [[nodiscard]] int CountFreeItems() const { return static_cast<int>(free.size()); }
  // Items handed out that still exist.
  [[nodiscard]] int CountUsedItems() const {
    return static_cast<int>(Traits::kNotesSlot ? used_ : lookup.size());
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Slot>>& slots() const { return list; }

 private:
  using Lookup = std::unordered_map<Key, std::size_t>;

  void release_slot(std::size_t index) {
    list[index]->Release();
    free.insert(index);
    if constexpr (Traits::kNotesSlot) --used_;
  }
  void release(typename Lookup::iterator it, bool keep_node) {
    release_slot(it->second);
    if (keep_node) {
      spare.keep(lookup.extract(it));
    } else {
      lookup.erase(it);
    }
  }
  void object_died(const engine::ObjectControl& control) noexcept override {
    if constexpr (Traits::kNotesSlot) {
      // Only the pool's own items name it as their watcher, each with its slot.
      const std::size_t index = control.watch_note;
      if (index < list.size() && list[index]->Used) release_slot(index);
    } else if constexpr (std::is_convertible_v<const engine::ObjectControl*, Key>) {
      // Told from a destructor, where keeping the node (which may allocate) has no place.
      if (const auto it = lookup.find(&control); it != lookup.end()) release(it, false);
    }
  }

  // Slots are held by pointer so that a slot stays put while `list` grows.
  std::vector<std::unique_ptr<Slot>> list;
  // Item in use -> its slot, for items that carry no note of it; otherwise how many are in use.
  Lookup lookup;
  std::size_t used_ = 0;
  SpareNodes<Lookup> spare;
  // Slots not in use.
  detail::SlotSet free;
  std::function<T()> factoryFunc;
  int lastIndex = 0;
};

}  // namespace pondrix
