#pragma once

#include <any>

#include "framework/event_sender.h"
#include "framework/events.h"

namespace pondrix {

// The untyped, nullable argument of every event; every publisher in the game sends it empty.
using EventArg = const std::any&;
using EventHandler = BasicEventHandler<EventArg>;

// The one bus over which components talk. Components create their handlers once, add them when
// enabled and remove the same handlers when disabled.
class EventController {
 public:
  static void AddListener(EventKey key, const EventHandler& handler) {
    sender().AddListener(key, handler);
  }
  static void RemoveListener(EventKey key, const EventHandler& handler) {
    sender().RemoveListener(key, handler);
  }
  [[nodiscard]] static bool HasListener(EventKey key) { return sender().HasListener(key); }
  static void SendMessage(EventKey key) { sender().SendMessage(key, empty_argument()); }
  static void SendMessage(EventKey key, EventArg argument) { sender().SendMessage(key, argument); }
  static void Clear() { sender().Clear(); }

  static EventSender<EventKey, EventArg, EventKeyHash>& sender();

 private:
  static const std::any& empty_argument();
};

// Convenience for components: a handler from any callable that ignores the argument.
template <typename F>
[[nodiscard]] EventHandler make_handler(F fn) {
  return EventHandler([fn = std::move(fn)](EventArg) { fn(); });
}

}  // namespace pondrix
