#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

// A one-line (or, with `multi_line`, wrapping) text entry. A click focuses it; while focused
// the platform's text input is on (on desktop the IME, on a phone the keyboard), typed text is
// inserted at the caret, Backspace deletes the code point before it, Left/Right move it, and
// Enter (not in multi_line) or Escape ends editing. Focus also ends when a press lands anywhere
// else. Each end runs on_end_edit once with the text.
//
// An IME composing a Chinese word sends the composition first: it is shown at the caret,
// underlined, and is not part of `text()` until the IME commits it.
//
// `text_component` displays the text (the field writes it); `placeholder` is shown while the
// text is empty and no composition is in progress.
class InputField : public Cloneable<InputField, Selectable>, public PointerClickHandler {
 public:
  Handle<Text> text_component;
  Handle<GameObject> placeholder;
  // In code points; 0: no limit.
  int character_limit = 0;
  bool multi_line = false;
  Vec4 caret_color{0.2f, 0.2f, 0.25f, 1};
  float caret_width = 3;           // canvas units
  float caret_blink_rate = 0.85f;  // blinks per second, on real time; 0: steady

  UiEvent<const std::string&> on_value_changed;
  UiEvent<const std::string&> on_end_edit;

  [[nodiscard]] const std::string& text() const { return text_; }
  // Sets the text (cut to the limit), caret at its end; on_value_changed runs when it changes.
  void set_text(const std::string& text);

  [[nodiscard]] bool is_focused() const { return focused_; }
  // Takes the focus (through the scene's EventSystem, so any other field ends its edit).
  void activate();
  // Ends editing: drops the composition, runs on_end_edit. Nothing when not focused.
  void deactivate();

  // Caret position in code points of text().
  [[nodiscard]] int caret() const { return caret_; }
  // The IME's text in progress and its cursor (code points into it).
  [[nodiscard]] const std::string& composition() const { return composition_; }
  [[nodiscard]] int composition_cursor() const { return composition_cursor_; }
  // Whether the caret shows now (blinking, on real time).
  [[nodiscard]] bool caret_visible() const;

  // The platform's text events, forwarded by the EventSystem while focused.
  void insert_text(const std::string& utf8);
  void set_composition(const std::string& utf8, int cursor);
  void backspace();
  void move_caret(int by);
  void submit();

  void on_pointer_click(const PointerEvent& event) override;
  void remap_references(const CloneMap& map) override {
    Selectable::remap_references(map);
    map.remap(text_component);
    map.remap(placeholder);
  }

  [[nodiscard]] const char* type_name() const override { return "InputField"; }

 protected:
  void on_update() override;
  void on_disable() override;

 private:
  friend class EventSystem;
  // The EventSystem's side of focus.
  void focus_gained();
  void focus_lost();
  void show_text() const;

  std::string text_;
  std::string composition_;
  int composition_cursor_ = 0;
  int caret_ = 0;
  bool focused_ = false;
  double blink_start_ = 0;
};

}  // namespace engine
