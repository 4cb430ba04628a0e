#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pondrix {

// A handler is a shared callable; its identity is the object, so a component that keeps the
// handler it created removes exactly that one. Copies of an EventHandler are the same handler.
template <typename Arg>
class BasicEventHandler {
 public:
  BasicEventHandler() = default;
  template <typename F>
  explicit BasicEventHandler(F fn)
      : fn_(std::make_shared<const std::function<void(Arg)>>(std::move(fn))) {}

  void operator()(Arg arg) const { (*fn_)(arg); }
  [[nodiscard]] explicit operator bool() const { return fn_ != nullptr; }
  friend bool operator==(const BasicEventHandler& a, const BasicEventHandler& b) {
    return a.fn_ == b.fn_;
  }

 private:
  std::shared_ptr<const std::function<void(Arg)>> fn_;
};

// Handler table keyed by Key. Each key's list is an immutable vector replaced on every change
// (copy on write): a send holds a reference to the list it found, so handlers that add or remove
// handlers change the table at once while the send under way finishes the list it took, and a send
// allocates nothing. Invariant: no key maps to an empty list.
template <typename Key, typename Arg, typename Hash = std::hash<Key>>
class EventSender {
 public:
  using Handler = BasicEventHandler<Arg>;
  using List = std::vector<Handler>;

  void AddListener(const Key& key, const Handler& handler) {
    auto it = dict.find(key);
    if (it == dict.end()) {
      dict.emplace(key, std::make_shared<const List>(List{handler}));
      return;
    }
    auto next = std::make_shared<List>(*it->second);
    next->push_back(handler);
    it->second = std::move(next);
  }

  void RemoveListener(const Key& key, const Handler& handler) {
    auto it = dict.find(key);
    if (it == dict.end()) return;
    const List& current = *it->second;
    if (std::find(current.begin(), current.end(), handler) == current.end()) return;
    auto next = std::make_shared<List>(current);
    std::erase(*next, handler);
    if (next->empty()) {
      dict.erase(it);
    } else {
      it->second = std::move(next);
    }
  }

  [[nodiscard]] bool HasListener(const Key& key) const { return dict.find(key) != dict.end(); }

  void SendMessage(const Key& key, Arg arg) const {
    const auto it = dict.find(key);
    if (it == dict.end()) return;
    // Keeps the list alive even if a handler replaces or removes it.
    const std::shared_ptr<const List> taken = it->second;
    for (const Handler& h : *taken) h(arg);
  }

  void Clear() { dict.clear(); }

  std::unordered_map<Key, std::shared_ptr<const List>, Hash> dict;
};

}  // namespace pondrix
