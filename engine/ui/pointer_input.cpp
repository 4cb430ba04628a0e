/*
 * Turns the backend's presses, moves, releases, keys and text into the lists of events for one
 * frame. begin_frame empties those lists but leaves the pointers and held keys alone, so a drag or
 * a held key can span many frames.
 */
#include "engine/ui/pointer_input.h"

#include <algorithm>

#include "engine/ui/event_system.h"

namespace engine {

PointerInput::PointerInput(Scene& scene) : SceneService(scene) {
  (void)scene.service<EventSystem>();
}

bool PointerInput::key_held(Key key) const {
  return std::find(held_keys_.begin(), held_keys_.end(), key) != held_keys_.end();
}

bool PointerInput::key_pressed_this_frame(Key key) const {
  return std::any_of(keys_.begin(), keys_.end(),
                     [key](const KeyEvent& e) { return e.key == key && e.pressed; });
}

bool PointerInput::pointer_held(int pointer_id) const {
  for (const Pointer& p : pointers_) {
    if (p.id == pointer_id) return p.held;
  }
  return false;
}

Vec2 PointerInput::pointer_position(int pointer_id) const {
  for (const Pointer& p : pointers_) {
    if (p.id == pointer_id) return p.position;
  }
  return {0, 0};
}

void PointerInput::begin_frame() {
  events_.clear();
  keys_.clear();
  text_.clear();
}

void PointerInput::text_input(std::string utf8) {
  if (utf8.empty()) return;
  // The key count marks the text's place among the keys: after two key events in this frame it
  // stores 2.
  text_.push_back({TextEvent::Kind::commit, std::move(utf8), 0, keys_.size()});
}

// Unlike text_input, this keeps an empty string, because it ends the composition.
void PointerInput::text_editing(std::string utf8, int cursor) {
  text_.push_back(
      {TextEvent::Kind::composition, std::move(utf8), cursor < 0 ? 0 : cursor, keys_.size()});
}

void PointerInput::want_text_input(bool wanted, const Rect& caret) {
  text_wanted_ = wanted;
  text_rect_ = caret;
}

// Entries are never removed, and a reference stays valid until a new id is added. That is why
// press() can keep using its reference after calling release() for the same pointer.
PointerInput::Pointer& PointerInput::pointer(int id) {
  for (Pointer& p : pointers_) {
    if (p.id == id) return p;
  }
  pointers_.push_back({id});
  return pointers_.back();
}

void PointerInput::press(int pointer_id, const Vec2& position) {
  Pointer& p = pointer(pointer_id);
  if (p.held) release(pointer_id, p.position);  // a lost release: close the old press first
  // A pointer seen for the first time starts at (0, 0), so its first press at (300, 200) has a
  // delta of (300, 200).
  const Vec2 delta = position - p.position;
  p.held = true;
  p.position = position;
  p.press_position = position;
  p.travelled = false;
  events_.push_back({PointerPhase::down, pointer_id, position, delta, position});
}

void PointerInput::move(int pointer_id, const Vec2& position) {
  Pointer& p = pointer(pointer_id);
  const Vec2 delta = position - p.position;
  p.position = position;
  if (!p.held || delta == Vec2{0, 0}) return;
  // Stays set until the next press: going 30 units away and coming back gives no click.
  if (glm::length(position - p.press_position) > kClickSlop) p.travelled = true;
  events_.push_back({PointerPhase::drag, pointer_id, position, delta, p.press_position});
}

void PointerInput::release(int pointer_id, const Vec2& position) {
  Pointer& p = pointer(pointer_id);
  if (!p.held) return;
  // Reports the remaining distance as a drag first, so the up itself can carry a zero delta.
  if (position != p.position) move(pointer_id, position);
  p.held = false;
  if (glm::length(position - p.press_position) > kClickSlop) p.travelled = true;
  events_.push_back({PointerPhase::up, pointer_id, position, {0, 0}, p.press_position});
  if (!p.travelled) {
    events_.push_back({PointerPhase::click, pointer_id, position, {0, 0}, p.press_position});
  }
}

void PointerInput::key(Key key, bool pressed) {
  const auto held = std::find(held_keys_.begin(), held_keys_.end(), key);
  if (pressed) {
    if (held != held_keys_.end()) return;  // key repeat
    held_keys_.push_back(key);
  } else {
    // Ignores a release that arrives after cancel_all has already released the key.
    if (held == held_keys_.end()) return;
    held_keys_.erase(held);
  }
  keys_.push_back({key, pressed});
}

// Does not go through release(), which could add a click. A real release arriving later finds the
// pointer not held and is ignored.
void PointerInput::cancel_all() {
  for (Pointer& p : pointers_) {
    if (!p.held) continue;
    p.held = false;
    events_.push_back({PointerPhase::up, p.id, p.position, {0, 0}, p.press_position, true});
  }
  for (const Key k : held_keys_) keys_.push_back({k, false});
  held_keys_.clear();
}

}  // namespace engine
