#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners a control calls back (a button's on_click, a toggle's on_value_changed).
// Game code replaces them freely: remove_all_listeners() then add_listener(fn) is the usual way
// to rewire a button that a template brought along. invoke() walks a copy of the list, so a
// listener that adds or removes listeners (or destroys the control) does not disturb the call
// in progress; listeners removed during the call still run this once.
template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = std::size_t;

  // Returns an id for remove_listener().
  Id add_listener(Listener listener) {
    listeners_.push_back({++last_id_, std::move(listener)});
    return last_id_;
  }
  void remove_listener(Id id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void remove_all_listeners() { listeners_.clear(); }
  [[nodiscard]] std::size_t listener_count() const { return listeners_.size(); }

  void invoke(Args... args) const {
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) {
      if (e.fn) e.fn(args...);
    }
  }

 private:
  struct Entry {
    Id id = 0;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  Id last_id_ = 0;
};

}  // namespace engine
