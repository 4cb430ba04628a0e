/*
 * Keeps the edited text, the caret and the IME composition, and copies them to the display
 * components through show_text. The caret counts code points while the strings hold UTF-8 bytes,
 * so every edit converts through utf8_offset first. Focus is requested from the EventSystem;
 * focus_gained and focus_lost then change the field's own state. The change events run last, after
 * the text and caret are up to date, so a handler sees the finished edit.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace engine {
namespace {

// Keeps what a one-line field can hold: no line breaks or other control characters.
std::string printable(const std::string& utf8, bool multi_line) {
  // Bytes of multi-byte characters are all 0x80 or above and pass untouched. Tabs and carriage
  // returns are dropped even in multi_line.
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (u == '\n' && multi_line) {
      out += c;
    } else if (u >= 0x20 && u != 0x7F) {
      out += c;
    }
  }
  return out;
}

}  // namespace

void InputField::set_text(const std::string& text) {
  std::string value = printable(text, multi_line);
  if (character_limit > 0 && utf8_length(value) > character_limit) {
    // Cuts at a code point boundary, so no character is left half encoded.
    value.resize(utf8_offset(value, character_limit));
  }
  caret_ = utf8_length(value);
  if (value == text_) {
    show_text();
    return;
  }
  text_ = std::move(value);
  show_text();
  on_value_changed.invoke(text_);
}

void InputField::activate() {
  if (!is_interactable() || !is_active_and_enabled()) return;
  scene().service<EventSystem>().set_focus(this);
}

void InputField::deactivate() {
  if (!focused_) return;
  if (auto* events = scene().find_service<EventSystem>();
      events && events->focused_field() == this) {
    events->set_focus(nullptr);
  } else {
    // Without an EventSystem, or when it names another field, the edit still has to end here.
    focus_lost();
  }
}

void InputField::focus_gained() {
  focused_ = true;
  caret_ = utf8_length(text_);
  composition_.clear();
  composition_cursor_ = 0;
  blink_start_ = scene().time().realtime;
  show_text();
}

void InputField::focus_lost() {
  if (!focused_) return;
  // Cleared before on_end_edit runs, so a handler that calls deactivate returns at once and the
  // event is not repeated.
  focused_ = false;
  composition_.clear();
  composition_cursor_ = 0;
  show_text();
  on_end_edit.invoke(text_);
}

bool InputField::caret_visible() const {
  if (!focused_) return false;
  if (caret_blink_rate <= 0) return true;
  // The caret shows in the first half of each blink. Edits and caret moves reset blink_start_, so
  // it is visible right after them.
  const double t = (scene().time().realtime - blink_start_) * caret_blink_rate;
  return t - std::floor(t) < 0.5;
}

void InputField::insert_text(const std::string& utf8) {
  composition_.clear();
  composition_cursor_ = 0;
  std::string add = printable(utf8, multi_line);
  if (character_limit > 0) {
    // With a limit of 5 and 3 code points present, a paste of 4 keeps its first 2. When nothing
    // fits, the display is still refreshed because the composition was just cleared.
    const int room = character_limit - utf8_length(text_);
    if (room <= 0) {
      show_text();
      return;
    }
    if (utf8_length(add) > room) add.resize(utf8_offset(add, room));
  }
  if (add.empty()) {
    show_text();
    return;
  }
  text_.insert(utf8_offset(text_, caret_), add);
  caret_ += utf8_length(add);
  blink_start_ = scene().time().realtime;
  show_text();
  on_value_changed.invoke(text_);
}

void InputField::set_composition(const std::string& utf8, int cursor) {
  composition_ = printable(utf8, false);
  const int length = utf8_length(composition_);
  composition_cursor_ = cursor < 0 ? 0 : (cursor > length ? length : cursor);
  show_text();
}

void InputField::backspace() {
  // While the IME composes, Backspace is its business (it edits the composition).
  if (!composition_.empty() || caret_ <= 0) return;
  // Removes all bytes of one code point, for example two for an accented letter encoded in two
  // bytes.
  const std::size_t from = utf8_offset(text_, caret_ - 1);
  const std::size_t to = utf8_offset(text_, caret_);
  text_.erase(from, to - from);
  --caret_;
  blink_start_ = scene().time().realtime;
  show_text();
  on_value_changed.invoke(text_);
}

void InputField::move_caret(int by) {
  if (!composition_.empty()) return;
  const int length = utf8_length(text_);
  caret_ = std::clamp(caret_ + by, 0, length);
  blink_start_ = scene().time().realtime;
}

void InputField::submit() {
  if (multi_line) {
    // The line break takes the normal insert path, so it counts towards the limit and raises
    // on_value_changed.
    insert_text("\n");
    return;
  }
  deactivate();
}

void InputField::on_pointer_click(const PointerEvent& /*event*/) {
  activate();
}

void InputField::on_update() {
  Selectable::on_update();
  if (focused_ && !is_interactable()) deactivate();
  // Repeated every update, so a display component assigned or altered later catches up.
  show_text();
}

void InputField::on_disable() {
  deactivate();
  Selectable::on_disable();
}

void InputField::show_text() const {
  const bool composing = !composition_.empty();
  if (Text* t = text_component.get()) {
    std::string shown = text_;
    if (composing) shown.insert(utf8_offset(shown, caret_), composition_);
    // Written only when different, so an unchanged field does not touch its Text each frame.
    if (t->text != shown) t->text = std::move(shown);
  }
  if (GameObject* p = placeholder.get()) {
    const bool show = text_.empty() && !composing;
    if (p->active_self() != show) p->set_active(show);
  }
}

}  // namespace engine
