#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class PointerPhase { down, drag, up, click };

// One pointer event in canvas units (origin bottom left, y up, against the main canvas). Mouse
// and touch arrive as one stream; `pointer_id` tells fingers apart (the mouse is 0).
struct PointerEvent {
  PointerPhase phase = PointerPhase::down;
  int pointer_id = 0;
  Vec2 position{0, 0};
  Vec2 delta{0, 0};           // since the previous event of this pointer
  Vec2 press_position{0, 0};  // where this press began
  // An up that ends a press without the player lifting (the window lost focus): never a click.
  bool cancelled = false;
};

// `back` is Android's back key; Escape and back both close the topmost panel.
enum class Key { left, right, up, down, enter, escape, space, back, backspace };

struct KeyEvent {
  Key key = Key::left;
  bool pressed = true;  // false: released
};

// Text from the platform's text input (keyboard layouts and the IME). A commit is final text
// to insert; a composition is the IME's word in progress, which replaces the previous one (an
// empty composition ends it) and is not text yet.
struct TextEvent {
  enum class Kind { commit, composition };
  Kind kind = Kind::commit;
  std::string text;  // UTF-8
  int cursor = 0;    // composition: the IME's cursor, in code points into `text`
  // How many of this frame's key events came before it, so a Backspace between two typed
  // characters applies between them.
  std::size_t after_keys = 0;
};

// This frame's input, for the interface and for game code. The backend clears it before it
// delivers a frame's events, so everything here happened since the previous frame. It tracks
// presses to turn moves into drags and releases into clicks, and remembers held keys.
class PointerInput : public SceneService {
 public:
  // Input always has its router: the scene's EventSystem comes with it.
  explicit PointerInput(Scene& scene);

  // A release within this distance (canvas units) of its press is a click too.
  static constexpr float kClickSlop = 24;

  [[nodiscard]] const std::vector<PointerEvent>& events() const { return events_; }
  [[nodiscard]] const std::vector<KeyEvent>& keys() const { return keys_; }
  [[nodiscard]] bool key_held(Key key) const;
  [[nodiscard]] bool key_pressed_this_frame(Key key) const;
  [[nodiscard]] bool pointer_held(int pointer_id = 0) const;
  [[nodiscard]] Vec2 pointer_position(int pointer_id = 0) const;
  [[nodiscard]] const std::vector<TextEvent>& text_events() const { return text_; }
  // The window's size in pixels; zero when there is no window (headless), in which case the
  // canvases keep their reference size.
  [[nodiscard]] Vec2 screen_size() const { return screen_size_; }

  // Interface side: whether a text field wants the platform's text input (IME, on-screen
  // keyboard), and where its caret is (canvas units of the main canvas) for the IME's window.
  void want_text_input(bool wanted, const Rect& caret = {});
  [[nodiscard]] bool text_input_wanted() const { return text_wanted_; }
  [[nodiscard]] const Rect& text_input_rect() const { return text_rect_; }

  // Backend side.
  void begin_frame();
  void press(int pointer_id, const Vec2& position);
  // Moves of a pointer that is not pressed are only remembered.
  void move(int pointer_id, const Vec2& position);
  void release(int pointer_id, const Vec2& position);
  void key(Key key, bool pressed);
  // Ends every press (cancelled ups, no clicks) and releases every held key.
  void cancel_all();
  void text_input(std::string utf8);
  void text_editing(std::string utf8, int cursor);
  void set_screen_size(const Vec2& pixels) { screen_size_ = pixels; }

 private:
  struct Pointer {
    int id = 0;
    bool held = false;
    Vec2 position{0, 0};
    Vec2 press_position{0, 0};
    bool travelled = false;  // left the click slop since the press
  };
  Pointer& pointer(int id);

  std::vector<PointerEvent> events_;
  std::vector<KeyEvent> keys_;
  std::vector<Pointer> pointers_;
  std::vector<Key> held_keys_;
  std::vector<TextEvent> text_;
  Vec2 screen_size_{0, 0};
  bool text_wanted_ = false;
  Rect text_rect_;
};

}  // namespace engine
