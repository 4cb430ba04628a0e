/*
 * Gives an element its sprite's size, changing nothing when the RectTransform or a usable sprite
 * is missing or the anchors differ.
 */
#include "engine/ui/image.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Image::set_native_size() {
  auto* rt = game_object().get_component<RectTransform>();
  if (!rt || !sprite || sprite->size.x <= 0 || sprite->size.y <= 0) return;
  if (rt->anchor_min != rt->anchor_max) return;
  rt->size_delta = sprite->size;
}

}  // namespace engine
