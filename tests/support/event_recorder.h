#pragma once

#include <string>
#include <vector>

#include "framework/event_controller.h"

namespace pondrix::testing_support {

// Listens to the given keys and writes "<name>" into `sent` for each send, in order.
class EventRecorder {
 public:
  EventRecorder() = default;
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;
  ~EventRecorder() {
    for (const auto& [key, handler] : handlers_) EventController::RemoveListener(key, handler);
  }

  void listen(EventKey key, std::string name) {
    EventHandler h = make_handler([this, name] { sent.push_back(name); });
    EventController::AddListener(key, h);
    handlers_.emplace_back(key, h);
  }

  std::vector<std::string> sent;

 private:
  std::vector<std::pair<EventKey, EventHandler>> handlers_;
};

}  // namespace pondrix::testing_support
