/*
 * Stores scripted pointer and key events in one list and replays them into PointerInput in the
 * order they were queued. A single list for all kinds keeps a key between two presses in its
 * place.
 */
#include "engine/ui/input_queue.h"

namespace engine {

void InputQueue::press(int pointer_id, const Vec2& position) {
  queued_.push_back({Queued::Kind::press, pointer_id, position});
}

void InputQueue::move(int pointer_id, const Vec2& position) {
  queued_.push_back({Queued::Kind::move, pointer_id, position});
}

void InputQueue::release(int pointer_id, const Vec2& position) {
  queued_.push_back({Queued::Kind::release, pointer_id, position});
}

// The pointer id and position keep their defaults; deliver does not read them for a key.
void InputQueue::key(Key key, bool pressed) {
  Queued q;
  q.kind = Queued::Kind::key;
  q.key = key;
  q.pressed = pressed;
  queued_.push_back(q);
}

void InputQueue::deliver(PointerInput& input) {
  // Swapped out first: a delivery must not see what it queues itself.
  std::vector<Queued> batch;
  // Events queued during the loop land in the now empty queued_ and wait for the next delivery.
  batch.swap(queued_);
  for (const Queued& q : batch) {
    switch (q.kind) {
      case Queued::Kind::press:
        input.press(q.pointer_id, q.position);
        break;
      case Queued::Kind::move:
        input.move(q.pointer_id, q.position);
        break;
      case Queued::Kind::release:
        input.release(q.pointer_id, q.position);
        break;
      case Queued::Kind::key:
        input.key(q.key, q.pressed);
        break;
    }
  }
}

void deliver_queued_input(Scene& scene) {
  InputQueue* queue = scene.find_service<InputQueue>();
  // PointerInput is requested only when something is waiting.
  if (!queue || queue->empty()) return;
  queue->deliver(scene.service<PointerInput>());
}

}  // namespace engine
