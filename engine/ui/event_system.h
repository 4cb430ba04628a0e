#pragma once

#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_input.h"

namespace engine {

class Canvas;
class DragHandler;
class Button;

// Routes the frame's pointer, key and text input (PointerInput) to interface elements. It runs
// once per frame, right before the frame updates (so every update sees this frame's clicks
// already delivered), and again on demand: every accessor routes first if this frame has not
// been routed yet.
//
// Hits. An element takes pointer input through a Graphic (Image, RawImage, Text) with
// `raycast_target` set, on an active object, whose laid-out rectangle (turns and scales of the
// element and its ancestors included) contains the point, inside every RectMask above it, and
// with no CanvasGroup above it whose blocks_raycasts is off. Canvases are searched in drawing
// order (sorting order, then hierarchy order); the last drawn is on top and wins.
//
// Presses. See pointer_events.h for who gets down, drag, up and click. A press whose point hits
// a graphic is the interface's, even when no handler takes it: that is how an open full-screen
// layer (a backdrop image) blocks everything under it, the joystick included. A press that hits
// nothing is unclaimed: its down, drags, up and click are collected in unclaimed_events() for
// the game (the joystick reads them). Presses on elements that lose their handler mid-way (the
// element is destroyed or hidden) simply stop receiving events; handlers are held weakly.
//
// Keys. Escape and back end the focused input field's edit if there is one, else press the
// topmost back button (Button::back_button) that a tap at its centre would reach. While an
// input field is focused, keyboard_captured() is true, text and editing events go to it, and
// PointerInput asks the platform for text input (IME included).
class EventSystem : public SceneService {
 public:
  using SceneService::SceneService;

  // Pointer travel (canvas units) after which a press becomes a drag and can no longer click.
  float drag_threshold = PointerInput::kClickSlop;

  void before_updates() override { route(); }
  // Routes this frame's input unless it has been routed already.
  void route();

  // This frame's events of presses that started on no graphic, in order.
  [[nodiscard]] const std::vector<PointerEvent>& unclaimed_events();
  // True while an input field has the keyboard: game code should not read keys as commands.
  [[nodiscard]] bool keyboard_captured();
  // Whether Escape/back reached a back button this frame (else the game may use the key).
  [[nodiscard]] bool back_handled();

  // The topmost graphic's object at `position` (canvas units of the main canvas), or null.
  [[nodiscard]] GameObject* raycast(const Vec2& position) const;
  // Every graphic's object hit at `position`, topmost first.
  [[nodiscard]] std::vector<GameObject*> raycast_all(const Vec2& position) const;
  // The centre of `object`'s rectangle in canvas units of the main canvas (where a tap on it
  // lands); nothing when it is not below a canvas.
  [[nodiscard]] std::optional<Vec2> screen_center(const GameObject& object) const;
  // Whether a tap at `object`'s centre would reach it or something below it in its subtree.
  [[nodiscard]] bool reachable(const GameObject& object) const;
  // The size in canvas units of `canvas` in the current window (the reference size headless).
  [[nodiscard]] Vec2 canvas_size(const Canvas& canvas) const;
  // Canvas units of the main canvas (pointer events) to units of `canvas`, and back. The main
  // canvas is the first live one in scene order, as the backend measures pointers against it.
  [[nodiscard]] Vec2 to_canvas_units(const Canvas& canvas, const Vec2& main_units) const;
  [[nodiscard]] Vec2 to_main_units(const Canvas& canvas, const Vec2& canvas_units) const;

  // Presses the topmost reachable back button. True when one was pressed.
  bool press_back();

  [[nodiscard]] InputField* focused_field() const { return focused_.get(); }
  // Moves the focus (null: none); the field losing it ends its edit.
  void set_focus(InputField* field);

 private:
  struct Press {
    int pointer_id = 0;
    Handle<Component> press_handler;  // PointerDownHandler / PointerClickHandler
    Handle<Component> click_handler;  // PointerClickHandler
    Handle<Component> drag_handler;   // DragHandler
    Handle<GameObject> hit;
    bool dragging = false;
    bool eligible_for_click = true;
    bool unclaimed = false;
  };

  void route_pointer(const PointerEvent& event);
  void on_down(const PointerEvent& event);
  void on_move(Press& press, const PointerEvent& event);
  void on_up(Press& press, const PointerEvent& event);
  void route_keys(const std::vector<KeyEvent>& keys);
  Press* find_press(int pointer_id);
  void collect_hits(const Vec2& position, std::vector<GameObject*>& out, bool first_only) const;
  [[nodiscard]] const Canvas* main_canvas() const;

  std::int64_t routed_frame_ = -1;
  std::vector<Press> presses_;
  std::vector<PointerEvent> unclaimed_;
  std::vector<int> unclaimed_clicks_;  // pointers whose unclaimed release may bring a click
  Handle<InputField> focused_;
  bool back_handled_ = false;
};

}  // namespace engine
