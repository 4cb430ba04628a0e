// The engine's controls as layouts name them: one reader per control, each reading every field a
// designer may set (the field names are the control's own) and returning how to add the control.

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_loader.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// The values of a control are read into a prototype; the build step adds a copy.
template <typename T>
ControlBuild add_copy(const T& prototype) {
  return [prototype](GameObject& object, const LayoutLinks&) { object.attach(prototype.clone()); };
}

ControlBuild read_canvas(ControlReader& r) {
  Canvas c;
  r.vec2("reference_resolution", c.reference_resolution, 1, 100000);
  r.number("match", c.match, 0, 1);
  r.integer("sorting_order", c.sorting_order, -32768, 32767);
  return add_copy(c);
}

ControlBuild read_image(ControlReader& r) {
  Image image;
  r.sprite("sprite", image.sprite);
  r.color("color", image.color);
  r.boolean("raycast_target", image.raycast_target);
  int fill = static_cast<int>(image.fill_method);
  r.choice("fill_method", fill, {"none", "radial"});
  image.fill_method = static_cast<Image::FillMethod>(fill);
  r.number("fill_amount", image.fill_amount, 0, 1);
  r.boolean("preserve_aspect", image.preserve_aspect);
  bool native_size = false;
  r.boolean("native_size", native_size);
  if (r.ok() && native_size && !image.sprite) r.fail("\"native_size\" needs a sprite");
  return [image, native_size](GameObject& object, const LayoutLinks&) {
    auto copy = image.clone();
    // The element takes the sprite's own size; its anchors say where it is pinned.
    if (native_size) {
      if (auto* rect = object.get_component<RectTransform>()) rect->size_delta = image.sprite->size;
    }
    object.attach(std::move(copy));
  };
}

ControlBuild read_text(ControlReader& r) {
  Text text;
  r.string("text", text.text);
  r.color("color", text.color);
  r.integer("font_size", text.font_size, 1, 512);
  int alignment = static_cast<int>(text.alignment);
  r.choice("alignment", alignment,
           {"upper_left", "upper_center", "upper_right", "middle_left", "middle_center",
            "middle_right", "lower_left", "lower_center", "lower_right"});
  text.alignment = static_cast<TextAnchor>(alignment);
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

LayoutControls engine_layout_controls() {
  LayoutControls controls;
  controls.add("Canvas", read_canvas);
  controls.add("Image", read_image);
  controls.add("Text", read_text);
  controls.add("CanvasGroup", read_canvas_group);
  return controls;
}

}  // namespace engine
