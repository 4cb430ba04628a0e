/*
 * Turns a frame's pointer, key and text events into calls on interface handlers. route() does its
 * work once per frame number: pointer events first, against a list of open presses, then keys and
 * text, and last it tells the input whether a field wants typing. Presses find their target by
 * walking the canvases in drawing order, and those that hit nothing are gathered for the game.
 * Handlers may change the scene or the focus, so the code around those calls works on copies, weak
 * handles and fresh lookups.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/render_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// The nearest live component implementing T, from `object` up to the top of its tree.
template <typename T>
Component* nearest(GameObject* object) {
  for (GameObject* o = object; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      // A disabled implementer is passed over, not treated as the end of the search, so one higher
      // up can still be found.
      if (dynamic_cast<T*>(c.get()) && c->is_active_and_enabled()) return c.get();
    }
  }
  return nullptr;
}

template <typename T>
T* as(const Handle<Component>& h) {
  // Gives null when the component is gone or does not implement T, so callers test the result
  // before each call.
  return dynamic_cast<T*>(h.get());
}

// The root counts as below itself, and a null object (a raycast that hit nothing) gives false.
bool is_below(const GameObject* object, const GameObject& root) {
  for (const GameObject* o = object; o; o = o->parent()) {
    if (o == &root) return true;
  }
  return false;
}

bool hit_graphic(const GameObject& object) {
  for (const auto& c : object.components()) {
    const auto* g = dynamic_cast<const Graphic*>(c.get());
    if (g && g->raycast_target && g->is_active_and_enabled()) return true;
  }
  return false;
}

// Walks one canvas's tree in drawing order, collecting the objects whose graphics contain
// `p` (canvas units). Subtrees whose group lets rays through, or whose mask excludes `p`, are
// skipped whole.
void walk_hits(const GameObject& object, const LayoutFrame& parent, bool root, const Vec2& p,
               std::vector<GameObject*>& out) {
  if (!object.active_self()) return;
  // The root's frame is already the canvas frame; passing it through child_frame() would lay it
  // out a second time.
  const LayoutFrame frame = root ? parent : child_frame(parent, object);
  if (const auto* g = object.get_component<CanvasGroup>();
      g && g->enabled() && !g->blocks_raycasts) {
    return;
  }
  // The mask is tested before the object's own graphic, so it cuts off that graphic as well as the
  // children.
  if (const auto* m = object.get_component<RectMask>(); m && m->enabled() && !frame.contains(p)) {
    return;
  }
  // A parent is pushed before its children, and earlier siblings before later ones. collect_hits()
  // relies on this when it reverses the list to put the topmost first.
  if (hit_graphic(object) && frame.contains(p)) out.push_back(const_cast<GameObject*>(&object));
  for (std::size_t i = 0; i < object.child_count(); ++i) {
    walk_hits(*object.child(i), frame, false, p, out);
  }
}

}  // namespace

const Canvas* EventSystem::main_canvas() const {
  std::vector<Canvas*> canvases;
  collect_live(scene(), canvases);
  return canvases.empty() ? nullptr : canvases.front();
}

Vec2 EventSystem::canvas_size(const Canvas& canvas) const {
  const auto* input = scene().find_service<PointerInput>();
  const Vec2 screen = input ? input->screen_size() : Vec2{0, 0};
  if (screen.x <= 0 || screen.y <= 0) return canvas.reference_resolution;
  return canvas.size_for(screen);
}

Vec2 EventSystem::to_canvas_units(const Canvas& canvas, const Vec2& main_units) const {
  const Canvas* main = main_canvas();
  if (!main || main == &canvas) return main_units;
  const auto* input = scene().find_service<PointerInput>();
  const Vec2 screen = input && input->screen_size().x > 0 && input->screen_size().y > 0
                          ? input->screen_size()
                          : main->reference_resolution;
  // Goes through pixels: with a main scale of 2 and a scale of 4 on the other canvas, 10 main
  // units are 20 pixels, or 5 units there.
  return main_units * main->scale_factor(screen) / canvas.scale_factor(screen);
}

Vec2 EventSystem::to_main_units(const Canvas& canvas, const Vec2& canvas_units) const {
  // The forward conversion is a plain scale per axis with no offset, so converting {1, 1} yields
  // the factors to divide by.
  const Vec2 one = to_canvas_units(canvas, {1, 1});
  return {one.x != 0 ? canvas_units.x / one.x : canvas_units.x,
          one.y != 0 ? canvas_units.y / one.y : canvas_units.y};
}

void EventSystem::collect_hits(const Vec2& position, std::vector<GameObject*>& out,
                               bool first_only) const {
  out.clear();
  for (const Canvas* canvas : canvases_in_draw_order(scene())) {
    const Vec2 p = to_canvas_units(*canvas, position);
    walk_hits(canvas->game_object(), canvas_root_frame(canvas_size(*canvas)), true, p, out);
  }
  std::reverse(out.begin(), out.end());  // the last drawn is on top
  if (first_only && out.size() > 1) out.resize(1);
}

GameObject* EventSystem::raycast(const Vec2& position) const {
  std::vector<GameObject*> hits;
  collect_hits(position, hits, true);
  return hits.empty() ? nullptr : hits.front();
}

std::vector<GameObject*> EventSystem::raycast_all(const Vec2& position) const {
  std::vector<GameObject*> hits;
  collect_hits(position, hits, false);
  return hits;
}

std::optional<Vec2> EventSystem::screen_center(const GameObject& object) const {
  const Canvas* canvas = find_canvas(object);
  if (!canvas) return std::nullopt;
  // Measured from the top canvas, as drawn (a nested canvas is laid out inside its parent).
  const Canvas* top = canvas;
  // The loop has no step expression: the body moves o straight to the next canvas up, and stops
  // when no ancestor has one.
  for (const GameObject* o = &canvas->game_object(); o->parent();) {
    const Canvas* up = find_canvas(*o->parent());
    if (!up) break;
    top = up;
    o = &up->game_object();
  }
  const Vec2 size = canvas_size(*top);
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &object; o && o != &top->game_object(); o = o->parent()) {
    chain.push_back(o);
  }
  LayoutFrame frame = canvas_root_frame(size);
  // The chain was gathered from the object upwards, but each frame depends on its parent's, so it
  // is read backwards. If the object is the top canvas itself, the chain is empty and the root
  // frame is used.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) frame = child_frame(frame, **it);
  return to_main_units(*top, frame.canvas_point(frame.rect.center()));
}

bool EventSystem::reachable(const GameObject& object) const {
  if (!object.active_in_hierarchy()) return false;
  const std::optional<Vec2> at = screen_center(object);
  if (!at) return false;
  // A centre off the screen is under no finger (an element slid away waits there).
  if (const Canvas* main = main_canvas()) {
    const Vec2 size = canvas_size(*main);
    if (at->x < 0 || at->y < 0 || at->x > size.x || at->y > size.y) return false;
  }
  // A hit on a descendant counts, so a label lying over a button's centre does not make the button
  // unreachable.
  return is_below(raycast(*at), object);
}

void EventSystem::route() {
  const std::int64_t frame = scene().time().frame_count;
  if (frame == routed_frame_) return;
  // Marked before the work starts, so an accessor called from a handler returns at once instead of
  // routing again. Such a caller sees what has been gathered so far.
  routed_frame_ = frame;
  unclaimed_.clear();
  unclaimed_clicks_.clear();
  back_handled_ = false;
  PointerInput* input = scene().find_service<PointerInput>();
  if (!input) return;
  // Copies: handlers may feed the input (a test, a replay) while they run.
  const std::vector<PointerEvent> events = input->events();
  for (const PointerEvent& e : events) route_pointer(e);
  route_keys(input->keys());
  // A handler may have hidden or disabled the field during this frame, so the focus is dropped
  // before text input is asked for.
  if (InputField* field = focused_.get(); field && !field->is_active_and_enabled()) {
    set_focus(nullptr);
  }
  if (InputField* field = focused_.get()) {
    input->want_text_input(
        true, layout_frame(field->game_object(), current_canvas_size(field->game_object()))
                  .canvas_bounds());
  } else {
    input->want_text_input(false);
  }
}

// The result points into presses_ and must not be used after a press is added or removed.
EventSystem::Press* EventSystem::find_press(int pointer_id) {
  for (Press& p : presses_) {
    if (p.pointer_id == pointer_id) return &p;
  }
  return nullptr;
}

void EventSystem::route_pointer(const PointerEvent& event) {
  Press* press = find_press(event.pointer_id);
  switch (event.phase) {
    case PointerPhase::down:
      if (press) {
        // A press that never saw its release: end it first.
        PointerEvent lost = event;
        lost.phase = PointerPhase::up;
        lost.cancelled = true;
        // on_up() removes the old press, so press is dangling from here on. The on_down() below
        // then adds the new one, which keeps one press per pointer id; being cancelled, the old
        // one brings no click.
        on_up(*press, lost);
      }
      on_down(event);
      return;
    case PointerPhase::drag:
      if (!press) {
        // A press from before this service existed: nobody in the interface owns it.
        unclaimed_.push_back(event);
        return;
      }
      on_move(*press, event);
      return;
    case PointerPhase::up:
      if (!press) {
        unclaimed_.push_back(event);
        return;
      }
      on_up(*press, event);
      return;
    case PointerPhase::click:
      // Clicks are judged here (the release must land on the pressed element); PointerInput's
      // own click only passes on for unclaimed presses.
      if (const auto it =
              std::find(unclaimed_clicks_.begin(), unclaimed_clicks_.end(), event.pointer_id);
          it != unclaimed_clicks_.end()) {
        // Erased once used, so a release lets through one click. The list is emptied when a new
        // frame is routed, so the click has to come in the same frame as its release.
        unclaimed_clicks_.erase(it);
        unclaimed_.push_back(event);
      }
      return;
  }
}

void EventSystem::on_down(const PointerEvent& event) {
  GameObject* hit = raycast(event.position);
  Press press;
  press.pointer_id = event.pointer_id;
  press.hit = hit;
  if (!hit) {
    press.unclaimed = true;
    presses_.push_back(press);
    unclaimed_.push_back(event);
    // A press on the game itself still takes the focus away from a text field.
    set_focus(nullptr);
    return;
  }
  Component* down = nearest<PointerDownHandler>(hit);
  Component* click = nearest<PointerClickHandler>(hit);
  // A control that takes clicks but not presses still counts as the pressed one, both for the
  // focus check below and for the up event later.
  press.press_handler = down ? down : click;
  press.click_handler = click;
  press.drag_handler = nearest<DragHandler>(hit);
  presses_.push_back(press);
  // The old field loses the focus before the new control hears of the press. Pressing the focused
  // field itself keeps its edit going.
  if (InputField* field = focused_.get();
      field && static_cast<Component*>(field) != press.press_handler.get()) {
    set_focus(nullptr);
  }
  // Handles, not pointers: a handler may destroy itself or the other one.
  const Press copy = press;
  if (auto* h = as<PointerDownHandler>(copy.press_handler)) h->on_pointer_down(event);
  if (auto* h = as<DragHandler>(copy.drag_handler)) h->on_initialize_drag(event);
}

void EventSystem::on_move(Press& press_ref, const PointerEvent& event) {
  if (press_ref.unclaimed) {
    unclaimed_.push_back(event);
    return;
  }
  // Measured as the straight distance from where the press began, not the path travelled. Once
  // set, dragging stays on even if the pointer comes back, so the click is lost for good.
  if (!press_ref.dragging && glm::length(event.position - event.press_position) > drag_threshold) {
    press_ref.dragging = true;
    press_ref.eligible_for_click = false;
    const Press press = press_ref;  // handlers below may start or end presses
    // When one component handles both the press and the drag, it keeps the press and gets its up
    // event at the real release.
    if (press.drag_handler && press.drag_handler != press.press_handler) {
      // The drag belongs to a container (a scroll view): the pressed control lets go.
      if (auto* h = as<PointerUpHandler>(press.press_handler)) h->on_pointer_up(event);
      // Cleared so that on_up() does not send the same control a second up event. The press is
      // looked up again because the handler just called may have changed the list.
      if (Press* p = find_press(event.pointer_id)) p->press_handler.reset();
    }
    if (auto* h = as<DragHandler>(press.drag_handler)) h->on_begin_drag(event);
  }
  // press_ref may no longer be valid after the handlers above, so the press is fetched afresh. The
  // move that crosses the threshold gives both on_begin_drag and on_drag.
  const Press* now = find_press(event.pointer_id);
  if (!now || !now->dragging) return;
  if (auto* h = as<DragHandler>(now->drag_handler)) h->on_drag(event);
}

void EventSystem::on_up(Press& press_ref, const PointerEvent& event) {
  // The copy has to come before the erase, which invalidates press_ref. Removing the press before
  // the handlers run means they find it already ended.
  const Press press = press_ref;
  std::erase_if(presses_, [&](const Press& p) { return p.pointer_id == press.pointer_id; });
  if (press.unclaimed) {
    unclaimed_.push_back(event);
    if (!event.cancelled) unclaimed_clicks_.push_back(event.pointer_id);
    return;
  }
  // The up event goes out before the raycast below, so a handler that hides its control here also
  // prevents the click.
  if (auto* h = as<PointerUpHandler>(press.press_handler)) h->on_pointer_up(event);
  if (press.eligible_for_click && !event.cancelled && press.click_handler) {
    // The release must land on the pressed control (or something inside it).
    Component* released_on = nearest<PointerClickHandler>(raycast(event.position));
    if (released_on && released_on == press.click_handler.get()) {
      if (auto* h = dynamic_cast<PointerClickHandler*>(released_on)) {
        PointerEvent click = event;
        click.phase = PointerPhase::click;
        h->on_pointer_click(click);
      }
    }
  }
  // The drag ends after any click handling, and also when the release was cancelled, so a begun
  // drag is closed as long as its handler is alive.
  if (press.dragging) {
    if (auto* h = as<DragHandler>(press.drag_handler)) h->on_end_drag(event);
  }
}

void EventSystem::route_keys(const std::vector<KeyEvent>& keys) {
  PointerInput* input = scene().find_service<PointerInput>();
  const std::vector<TextEvent> text = input ? input->text_events() : std::vector<TextEvent>{};
  std::size_t next_text = 0;
  // Weaves text between keys by the number of keys that came before it: text with after_keys 1
  // waits at i = 0 and is delivered at i = 1, before keys[1]. The focus is read for each event
  // since a key may have moved it; text with no focused field is dropped.
  auto deliver_text_until = [&](std::size_t keys_done) {
    for (; next_text < text.size() && text[next_text].after_keys <= keys_done; ++next_text) {
      InputField* field = focused_.get();
      if (!field) continue;
      const TextEvent& t = text[next_text];
      if (t.kind == TextEvent::Kind::commit) {
        field->insert_text(t.text);
      } else {
        field->set_composition(t.text, t.cursor);
      }
    }
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    deliver_text_until(i);
    const KeyEvent& k = keys[i];
    if (!k.pressed) continue;
    InputField* field = focused_.get();
    switch (k.key) {
      case Key::escape:
      case Key::back:
        if (field) {
          set_focus(nullptr);
          // Ending an edit counts as handling the key too, so the game does not also act on it.
          back_handled_ = true;
        } else if (press_back()) {
          back_handled_ = true;
        }
        break;
      case Key::enter:
        if (field) field->submit();
        break;
      case Key::backspace:
        if (field) field->backspace();
        break;
      case Key::left:
        if (field) field->move_caret(-1);
        break;
      case Key::right:
        if (field) field->move_caret(1);
        break;
      default:
        break;
    }
  }
  // Delivers the text typed after the last key, or the whole of it when the frame has no keys.
  deliver_text_until(keys.size());
}

bool EventSystem::press_back() {
  std::vector<Button*> buttons;
  for (const Canvas* canvas : canvases_in_draw_order(scene())) {
    canvas->game_object().get_components_in_children(buttons);
  }
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    Button* b = *it;
    if (!b->back_button || !b->is_active_and_enabled() || !b->is_interactable()) continue;
    // Tested last because it lays out the button and raycasts the canvases, while the flags above
    // are cheap to check.
    if (!reachable(b->game_object())) continue;
    return b->press();
  }
  return false;
}

const std::vector<PointerEvent>& EventSystem::unclaimed_events() {
  route();
  // The caller gets a reference to the live list, which is emptied when the next frame is routed;
  // copy it to keep the events longer.
  return unclaimed_;
}

bool EventSystem::keyboard_captured() {
  route();
  return focused_.get() != nullptr;
}

bool EventSystem::back_handled() {
  route();
  return back_handled_;
}

void EventSystem::set_focus(InputField* field) {
  InputField* old = focused_.get();
  if (old == field) return;
  // The focus changes before either field is told, so code run by focus_lost() already sees the
  // new holder.
  focused_ = field;
  if (old) old->focus_lost();
  // Checked again because focus_lost() may itself have moved the focus, and then this field must
  // not be told it gained it.
  if (field && focused_.get() == field) field->focus_gained();
}

}  // namespace engine
