// The engine's controls as layouts name them: one reader per control, each reading every field a
// designer may set (the field names are the control's own) and returning how to add the control.

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {
namespace {

// The values of a control are read into a prototype; the build step adds a copy.
template <typename T>
ControlBuild add_copy(const T& prototype) {
  // The prototype is captured by value because the reader's local is gone when the build step
  // runs. Each run clones it again, so one build can serve several objects.
  return [prototype](GameObject& object, const LayoutLinks&) { object.attach(prototype.clone()); };
}

// The control of type T on the element at `path` (the paths were checked when the file was
// read; the element may still lack a control of that type, then the handle stays empty).
template <typename T>
Handle<T> handle_at(const LayoutLinks& links, const std::string& path) {
  GameObject* object = links.find(path);
  T* control = object ? object->get_component<T>() : nullptr;
  return control ? Handle<T>(*control) : Handle<T>{};
}

// Shared by Image, Text and RawImage. The state_* fields are left out because controls write them
// at run time.
void read_graphic(ControlReader& r, Graphic& g) {
  r.color("color", g.color);
  r.boolean("raycast_target", g.raycast_target);
}

// What Button, Toggle and InputField share. `target` gets the path of the target graphic.
void read_selectable(ControlReader& r, Selectable& s, std::string& target) {
  r.boolean("interactable", s.interactable);
  r.path("target_graphic", target);
  r.color("normal_color", s.normal_color);
  r.color("pressed_color", s.pressed_color);
  r.color("disabled_color", s.disabled_color);
  r.number("pressed_scale", s.pressed_scale, 0.1f, 10);
  r.vec2("pressed_offset", s.pressed_offset, -1000, 1000);
  r.boolean("press_lip", s.press_lip);
}

// Adds a copy of `prototype`; `link` then sets its handles into the finished tree.
template <typename T>
ControlBuild add_linked(const T& prototype, std::function<void(T&, const LayoutLinks&)> link) {
  // Works in two stages: the component is attached at once, while its references wait in
  // links.later, because a path may name an element that is built after this one. Everything the
  // delayed step needs is captured by value, as it outlives this call.
  return [prototype, link](GameObject& object, const LayoutLinks& links) {
    Component& added = object.attach(prototype.clone());
    // The cast relies on attach returning the clone just passed in, which is a T.
    const Handle<T> control(static_cast<T&>(added));
    links.later([control, link, links] {
      // The handle is checked again because the control may be gone by the time the delayed step
      // runs.
      if (T* c = control.get()) link(*c, links);
    });
  };
}

ControlBuild read_button(ControlReader& r) {
  Button button;
  std::string target;
  read_selectable(r, button, target);
  r.boolean("back_button", button.back_button);
  return add_linked<Button>(button, [target](Button& b, const LayoutLinks& links) {
    // Looked up as the base class Graphic, so an Image, Text or RawImage can all be the target.
    b.target_graphic = handle_at<Graphic>(links, target);
  });
}

ControlBuild read_toggle(ControlReader& r) {
  Toggle toggle;
  std::string target, graphic;
  read_selectable(r, toggle, target);
  r.path("graphic", graphic);
  // Starts as true here, independent of the default in Toggle.
  bool on = true;
  r.boolean("is_on", on);
  // Set on the prototype, so the copy carries the state from the moment it is attached and no
  // change event is raised for it.
  toggle.set_is_on_without_notify(on);
  return add_linked<Toggle>(toggle, [target, graphic](Toggle& t, const LayoutLinks& links) {
    t.target_graphic = handle_at<Graphic>(links, target);
    // The toggle's graphic is a whole GameObject rather than a Graphic component, so the element
    // is taken from links directly.
    GameObject* shown = links.find(graphic);
    t.graphic = shown ? Handle<GameObject>(*shown) : Handle<GameObject>{};
  });
}

ControlBuild read_input_field(ControlReader& r) {
  InputField field;
  std::string target, text, placeholder, value;
  read_selectable(r, field, target);
  r.path("text_component", text, true);
  r.path("placeholder", placeholder);
  // The lower bound of 0 is meaningful: it stands for no limit.
  r.integer("character_limit", field.character_limit, 0, 100000);
  r.boolean("multi_line", field.multi_line);
  r.color("caret_color", field.caret_color);
  r.number("caret_width", field.caret_width, 0, 100);
  r.number("caret_blink_rate", field.caret_blink_rate, 0, 100);
  r.string("text", value);
  return add_linked<InputField>(
      field, [target, text, placeholder, value](InputField& f, const LayoutLinks& links) {
        f.target_graphic = handle_at<Graphic>(links, target);
        f.text_component = handle_at<Text>(links, text);
        GameObject* hint = links.find(placeholder);
        f.placeholder = hint ? Handle<GameObject>(*hint) : Handle<GameObject>{};
        // Must come after the two handles are set, because set_text writes to the display Text and
        // hides the placeholder through them. It also applies character_limit and multi_line,
        // which the copy already has from the prototype. A non-empty value goes through the usual
        // path and raises on_value_changed.
        if (!value.empty()) f.set_text(value);
      });
}

ControlBuild read_raw_image(ControlReader& r) {
  RawImage image;
  read_graphic(r, image);
  // The texture is made at run time (a rendered model, a capture); only its region is data.
  Vec2 uv_min{image.uv_rect.x, image.uv_rect.y};
  // uv_rect packs the minimum corner in x, y and the maximum corner in z, w, while a layout names
  // them as two separate fields. Both are unpacked from the control's defaults first and packed
  // again after reading.
  Vec2 uv_max{image.uv_rect.z, image.uv_rect.w};
  r.vec2("uv_min", uv_min, 0, 1);
  r.vec2("uv_max", uv_max, 0, 1);
  image.uv_rect = {uv_min.x, uv_min.y, uv_max.x, uv_max.y};
  return add_copy(image);
}

ControlBuild read_scroll_rect(ControlReader& r) {
  ScrollRect scroll;
  std::string content, viewport;
  r.path("content", content, true);
  r.path("viewport", viewport);
  r.boolean("horizontal", scroll.horizontal);
  r.boolean("vertical", scroll.vertical);
  // The choice works on the enum's integer value, so the names must stay in the order of the
  // enumerators. Reordering either list alone would silently select the wrong mode.
  int movement = static_cast<int>(scroll.movement_type);
  r.choice("movement_type", movement, {"unrestricted", "elastic", "clamped"});
  scroll.movement_type = static_cast<ScrollRect::MovementType>(movement);
  r.number("elasticity", scroll.elasticity, 0, 10);
  r.boolean("inertia", scroll.inertia);
  r.number("deceleration_rate", scroll.deceleration_rate, 0, 1);
  return add_linked<ScrollRect>(scroll,
                                [content, viewport](ScrollRect& s, const LayoutLinks& links) {
                                  // Both references are to the RectTransform of the named element;
                                  // an element without one leaves the handle empty.
                                  s.content = handle_at<RectTransform>(links, content);
                                  s.viewport = handle_at<RectTransform>(links, viewport);
                                });
}

// Shared by the grid and the text. The nine names run row by row from the top, and their positions
// must match the values of TextAnchor.
void read_anchor(ControlReader& r, const char* key, TextAnchor& field) {
  int value = static_cast<int>(field);
  r.choice(key, value,
           {"upper_left", "upper_center", "upper_right", "middle_left", "middle_center",
            "middle_right", "lower_left", "lower_center", "lower_right"});
  field = static_cast<TextAnchor>(value);
}

ControlBuild read_grid(ControlReader& r) {
  GridLayoutGroup grid;
  r.object("padding", [&grid](json::FieldReader& p) {
    p.number("left", grid.padding.left, 0, 100000);
    p.number("right", grid.padding.right, 0, 100000);
    p.number("top", grid.padding.top, 0, 100000);
    p.number("bottom", grid.padding.bottom, 0, 100000);
  });
  // Zero is allowed for both: a flexible grid whose cell width and horizontal spacing are 0 falls
  // back to one column in grid_for.
  r.vec2("cell_size", grid.cell_size, 0, 100000);
  r.vec2("spacing", grid.spacing, 0, 100000);
  int constraint = static_cast<int>(grid.constraint);
  // The names follow the order of Constraint, so "fixed_row_count", the third, becomes 2.
  r.choice("constraint", constraint, {"flexible", "fixed_column_count", "fixed_row_count"});
  grid.constraint = static_cast<GridLayoutGroup::Constraint>(constraint);
  // The minimum of 1 agrees with grid_for, which raises smaller counts to 1.
  r.integer("constraint_count", grid.constraint_count, 1, 1000);
  read_anchor(r, "child_alignment", grid.child_alignment);
  return add_copy(grid);
}

// The two axes are read separately, so an element can fit its height to the content and keep its
// width.
ControlBuild read_size_fitter(ControlReader& r) {
  ContentSizeFitter fitter;
  int horizontal = static_cast<int>(fitter.horizontal_fit);
  int vertical = static_cast<int>(fitter.vertical_fit);
  r.choice("horizontal_fit", horizontal, {"unconstrained", "preferred_size"});
  r.choice("vertical_fit", vertical, {"unconstrained", "preferred_size"});
  fitter.horizontal_fit = static_cast<ContentSizeFitter::FitMode>(horizontal);
  fitter.vertical_fit = static_cast<ContentSizeFitter::FitMode>(vertical);
  return add_copy(fitter);
}

ControlBuild read_canvas(ControlReader& r) {
  Canvas c;
  r.vec2("reference_resolution", c.reference_resolution, 1, 100000);
  r.number("match", c.match, 0, 1);
  // The bounds are the range of a signed 16-bit integer.
  r.integer("sorting_order", c.sorting_order, -32768, 32767);
  return add_copy(c);
}

ControlBuild read_image(ControlReader& r) {
  Image image;
  r.sprite("sprite", image.sprite);
  read_graphic(r, image);
  int fill = static_cast<int>(image.fill_method);
  r.choice("fill_method", fill, {"none", "radial"});
  image.fill_method = static_cast<Image::FillMethod>(fill);
  r.number("fill_amount", image.fill_amount, 0, 1);
  r.boolean("preserve_aspect", image.preserve_aspect);
  // An instruction for the build step rather than a field of Image, so it is kept beside the
  // prototype and captured with it.
  bool native_size = false;
  r.boolean("native_size", native_size);
  // Checked only while reading has succeeded, so an earlier error, such as a bad sprite, is not
  // followed by a second complaint about the missing sprite.
  if (r.ok() && native_size && !image.sprite) r.fail("\"native_size\" needs a sprite");
  return [image, native_size](GameObject& object, const LayoutLinks&) {
    auto& added = static_cast<Image&>(object.attach(image.clone()));
    // Sizing has to follow attach, because set_native_size finds the RectTransform through the
    // image's GameObject. The element needs its RectTransform and anchors by then; without equal
    // anchors the call changes nothing.
    if (native_size) added.set_native_size();
  };
}

// All values of a text are plain data with no references to other elements, so a copy of the
// prototype is enough and no link step is needed.
ControlBuild read_text(ControlReader& r) {
  Text text;
  r.string("text", text.text);
  read_graphic(r, text);
  r.integer("font_size", text.font_size, 1, 512);
  r.boolean("best_fit", text.best_fit);
  r.integer("min_font_size", text.min_font_size, 1, 512);
  read_anchor(r, "alignment", text.alignment);
  r.boolean("wrap", text.wrap);
  r.number("line_spacing", text.line_spacing, 0.1f, 10);
  r.boolean("outline", text.outline);
  r.color("outline_color", text.outline_color);
  return add_copy(text);
}

ControlBuild read_canvas_group(ControlReader& r) {
  CanvasGroup group;
  r.number("alpha", group.alpha, 0, 1);
  r.boolean("interactable", group.interactable);
  r.boolean("blocks_raycasts", group.blocks_raycasts);
  return add_copy(group);
}

}  // namespace

// Maps the control names used in layouts to their readers. A new control needs a reader above and
// an entry here; a reader that stores paths should return add_linked, the others add_copy.
LayoutControls engine_layout_controls() {
  LayoutControls controls;
  controls.add("Canvas", read_canvas);
  controls.add("Image", read_image);
  controls.add("Text", read_text);
  controls.add("CanvasGroup", read_canvas_group);
  controls.add("RawImage", read_raw_image);
  controls.add("Button", read_button);
  controls.add("Toggle", read_toggle);
  controls.add("InputField", read_input_field);
  controls.add("ScrollRect", read_scroll_rect);
  controls.add("GridLayoutGroup", read_grid);
  controls.add("ContentSizeFitter", read_size_fitter);
  // RectMask has no fields to read, so the reader is ignored and a default one is copied.
  controls.add("RectMask", [](ControlReader&) -> ControlBuild { return add_copy(RectMask{}); });
  return controls;
}

}  // namespace engine
