#include "framework/event_controller.h"

namespace pondrix {

EventSender<EventKey, EventArg, EventKeyHash>& EventController::sender() {
  // Created on first use, lives for the whole run.
  static EventSender<EventKey, EventArg, EventKeyHash> instance;
  return instance;
}

const std::any& EventController::empty_argument() {
  static const std::any empty;
  return empty;
}

}  // namespace pondrix
